#!/usr/bin/env bash
# tools/check-layers on small source trees: a tree that keeps the rule passes, and each kind
# of violation fails with its file and line named.
set -uo pipefail

check=${1:?usage: check_layers_test.sh path/to/check-layers}
layers="$(dirname "$check")/../src/layers.txt" # the project's own list of the layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# A tree that keeps the rule.
clean_tree() {
    rm -rf "$work/src"
    mkdir -p "$work"/src/{platform/terminal,platform/headless,model,toolkit,runtime,help,session,asm,calc}
    cp "$layers" "$work/src/layers.txt"
    printf '#include <cstdint>\n#include <string>\n' > "$work/src/platform/platform.hpp"
    printf '#include "platform/platform.hpp"\n#include <unistd.h>\n#include <sys/ioctl.h>\n#include <thread>\n' \
        > "$work/src/platform/terminal/machine.cpp"
    printf '#include "platform/headless/headless.hpp"\n#include "platform/platform.hpp"\n' \
        > "$work/src/platform/headless/headless.cpp"
    printf '#include "model/tables.hpp"\n#include <array>\n' > "$work/src/model/rules.cpp"
    printf '#include "platform/keys.hpp"\n#include "toolkit/screen.hpp"\n' > "$work/src/toolkit/window.cpp"
    printf '#include "model/rules.hpp"\n#include "toolkit/window.hpp"\n' > "$work/src/runtime/startup.cpp"
    printf '#include "runtime/clock.hpp"\n' > "$work/src/help/pager.cpp"
    printf '#include "help/help.hpp"\n' > "$work/src/session/session.cpp"
    printf '#include "session/session.hpp"\n#include "asm/capture.hpp"\n' > "$work/src/asm/assembler.cpp"
    printf '#include "calc/calculator.hpp"\n#include "platform/terminal/terminal.hpp"\n' \
        > "$work/src/calc/main.cpp"
}

expect_pass() {
    if out=$("$check" "$work" 2>&1); then
        passed=$((passed + 1))
    else
        echo "FAIL: a clean tree was refused: $out"
        failures=$((failures + 1))
    fi
}

# expect_violation FILE LINE-TEXT EXPECTED-MESSAGE-PART
expect_violation() {
    clean_tree
    printf '%s\n' "$2" >> "$work/$1"
    local line
    line=$(wc -l < "$work/$1")
    if out=$("$check" "$work" 2>&1); then
        echo "FAIL: $1 with '$2' passed"
        failures=$((failures + 1))
    elif [[ $out != *"$1:$line: "*"$3"* ]]; then
        echo "FAIL: $1 with '$2': expected '$1:$line: ...$3', got: $out"
        failures=$((failures + 1))
    else
        passed=$((passed + 1))
    fi
}

clean_tree
expect_pass

expect_violation src/toolkit/window.cpp '#include "model/rules.hpp"' 'toolkit may include only'
expect_violation src/model/rules.cpp '#include "platform/platform.hpp"' 'model may include only'
expect_violation src/runtime/startup.cpp '#include "help/help.hpp"' 'runtime may include only'
expect_violation src/help/pager.cpp '#include "session/session.hpp"' 'help may include only'
expect_violation src/asm/assembler.cpp '#include "calc/calculation.hpp"' 'asm may include only'
expect_violation src/asm/assembler.cpp '#include "capture.hpp"' 'name it with its layer'
expect_violation src/platform/headless/headless.cpp '#include "platform/terminal/keys.hpp"' \
    'may not include another backend'
expect_violation src/platform/terminal/machine.cpp '#include "toolkit/screen.hpp"' \
    'includes only the platform'
expect_violation src/toolkit/window.cpp '#include "platform/terminal/writer.hpp"' \
    'only a backend, or a program'
expect_violation src/calc/calculator.cpp '#include "platform/headless/headless.hpp"' \
    'only a backend, or a program'
expect_violation src/platform/platform.hpp '#include "platform/web/page.hpp"' \
    'only a backend, or a program'
expect_violation src/runtime/startup.cpp '#include <unistd.h>' 'touch the system'
expect_violation src/platform/platform.hpp '#include <poll.h>' 'touch the system'
expect_violation src/toolkit/window.cpp '#  include <sys/ioctl.h>' 'touch the system'
expect_violation src/help/pager.cpp '#include <alsa/asoundlib.h>' 'touch the system'
expect_violation src/session/session.cpp '#include <csignal>' 'touch the system'
expect_violation src/asm/assembler.cpp '#include <thread>' 'touch the system'

# The list decides: a layer built on one more layer may include it, and a folder the list
# does not name is no layer.
clean_tree
sed -i 's/^layer *toolkit *platform$/layer toolkit platform model/' "$work/src/layers.txt"
printf '#include "model/rules.hpp"\n' >> "$work/src/toolkit/window.cpp"
expect_pass
clean_tree
mkdir -p "$work/src/extra"
printf '#include <string>\n' > "$work/src/extra/extra.cpp"
if out=$("$check" "$work" 2>&1) || [[ $out != *"src/extra/extra.cpp: not in a known layer"* ]]; then
    echo "FAIL: a folder outside the list was taken: $out"
    failures=$((failures + 1))
else
    passed=$((passed + 1))
fi

echo "$passed passed, $failures failed"
[ $failures = 0 ]
