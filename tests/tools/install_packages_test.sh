#!/bin/sh
# tools/install-packages against a small package list, with dpkg-query, apt-get, sudo and id
# replaced by fakes that log their calls: what it installs, how, when it refuses, and how it
# waits for the package manager's lock.
#   install_packages_test.sh PATH/TO/tools/install-packages
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir "$work/tools" "$work/bin"
cp "$script" "$work/tools/install-packages"
cat > "$work/tools/debian-packages" <<'LIST'
# group package what-for
build  have-one   installed already
build  want-one   missing
test   want-two   missing
test   want-one   missing, listed twice
tool   want-cmd   command=have-cmd missing, but counts as there while have-cmd is on PATH
LIST
# Installed packages are the words of $INSTALLED, NAME or NAME:STATE for another state than
# "installed"; the fakes log to $work/log. While $work/locked exists another program holds the
# lock: apt-get fails as the real one does without a timeout, and with one it waits (and the
# other program finishes).
cat > "$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for p in $INSTALLED; do
    case $p in
    "$3") printf 'install ok installed'; exit 0 ;;
    "$3":*) printf 'install ok %s' "${p#*:}"; exit 0 ;;
    esac
done
exit 1
FAKE
cat > "$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $* [$LC_ALL $DEBIAN_FRONTEND]" >> "$LOG"
if [ "$3" = install ] && [ -e "$LOCKED" ]; then
    if [ "$2" = "DPkg::Lock::Timeout=0" ]; then
        echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4321 (apt-get)" >&2
        exit 100
    fi
    echo "waited for the lock" >> "$LOG"
    rm "$LOCKED"
fi
[ -z "$FAIL" ] || { echo "E: Unable to locate package $FAIL" >&2; exit 100; }
FAKE
cat > "$work/bin/sudo" <<'FAKE'
#!/bin/sh
[ "$1" = -n ] && exit 0
echo "sudo" >> "$LOG"
"$@"
FAKE
cat > "$work/bin/id" <<'FAKE'
#!/bin/sh
echo "$FAKE_UID"
FAKE
chmod +x "$work/bin/"*

# run NAME UID PATH-DIRS GROUPS...: runs the script with $installed as the installed
# packages, leaves its status, output and log.
run() {
    name=$1 uid=$2 dirs=$3
    shift 3
    : > "$work/log"
    LOG="$work/log" LOCKED="$work/locked" FAIL=${fail-} FAKE_UID=$uid INSTALLED=$installed PATH="$dirs" \
        "$work/tools/install-packages" "$@" > "$work/out" 2>&1 < /dev/null
    status=$?
}
check() { # check DESCRIPTION CONDITION...
    what=$1
    shift
    if ! "$@"; then
        echo "FAIL [$name] $what"
        sed 's/^/    out: /' "$work/out"
        sed 's/^/    log: /' "$work/log"
        failures=$((failures + 1))
    fi
}
# The conditions check runs (shellcheck cannot see calls made through "$@").
# shellcheck disable=SC2317
logged() { grep -qxF -- "$1" "$work/log"; }
# installed-with TIMEOUT PACKAGES: the log line of the install apt-get, as root would run it.
# shellcheck disable=SC2317
installed_with() {
    logged "apt-get -o DPkg::Lock::Timeout=$1 install -y -qq --no-install-recommends $2 [C noninteractive]"
}
# shellcheck disable=SC2317
said() { grep -qF -- "$1" "$work/out"; }
# shellcheck disable=SC2317
nolog() { [ ! -s "$work/log" ]; }
# shellcheck disable=SC2317
no_sudo() { ! grep -qx sudo "$work/log"; }

# A directory with the fakes but no sudo, and one with the system tools the script uses.
mkdir "$work/nosudo"
for t in dpkg-query apt-get id; do ln -s "$work/bin/$t" "$work/nosudo/$t"; done
# Only the system tools named here: a real sudo or apt-get on the system must never be reached.
mkdir "$work/sys"
for t in awk cat dirname env grep mktemp rm; do ln -s "$(command -v "$t")" "$work/sys/$t"; done
sys=$work/sys

installed="have-one want-one"
run "nothing missing" 0 "$work/bin:$sys" build
check "succeeds" [ "$status" -eq 0 ]
check "calls no apt-get" nolog

installed="have-one"
run "root" 0 "$work/bin:$sys" build test
check "succeeds" [ "$status" -eq 0 ]
check "installs the missing packages once each, nothing installed" \
    installed_with 0 "want-one want-two"
check "does not use sudo" no_sudo

run "user with sudo" 1000 "$work/bin:$sys" build
check "succeeds" [ "$status" -eq 0 ]
check "installs through sudo" logged "sudo"
check "installs only the build group's missing package, non-interactive through sudo too" \
    installed_with 0 want-one

run "user without sudo" 1000 "$work/nosudo:$sys" build test
check "fails" [ "$status" -eq 1 ]
check "installs nothing" nolog
check "names the packages and the command" said "apt-get install want-one want-two"

run "unknown group" 0 "$work/bin:$sys" build nosuchgroup
check "fails" [ "$status" -eq 2 ]
check "installs nothing" nolog
check "names the group" said "nosuchgroup"

mkdir "$work/cmds"
printf '#!/bin/sh\n' > "$work/cmds/have-cmd"
chmod +x "$work/cmds/have-cmd"
installed="have-one"
run "a package whose command is on PATH" 0 "$work/bin:$work/cmds:$sys" tool
check "succeeds" [ "$status" -eq 0 ]
check "installs nothing" nolog
run "a package whose command is missing" 0 "$work/bin:$sys" tool
check "succeeds" [ "$status" -eq 0 ]
check "installs the package" installed_with 0 want-cmd

installed="have-one want-one:triggers-pending want-two:half-configured"
run "a package with pending triggers" 0 "$work/bin:$sys" build test
check "succeeds" [ "$status" -eq 0 ]
check "counts it as installed, a half-configured one as missing" installed_with 0 want-two

installed="have-one"
touch "$work/locked"
run "another program holds the lock" 0 "$work/bin:$sys" build
check "succeeds" [ "$status" -eq 0 ]
check "says so in one line" [ "$(grep -c "holds the dpkg lock" "$work/out")" -eq 1 ]
check "shows none of apt-get's lock errors" eval '! said "Could not get lock"'
check "lets apt-get wait five minutes for the lock, then installs" \
    eval 'installed_with 300 want-one && logged "waited for the lock"'

fail=want-one
run "apt-get fails for another reason" 0 "$work/bin:$sys" build
check "fails" [ "$status" -eq 1 ]
check "shows apt-get's message" said "Unable to locate package want-one"
check "does not wait for a lock" eval '! said "holds the dpkg lock" && ! installed_with 300 want-one'
fail=

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
