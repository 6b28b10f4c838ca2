#!/bin/sh
# tools/update-performance-doc on a small page: a table replaces exactly what stands between
# its markers, the rest of the page stays, and a table without markers leaves the page as it
# was and fails.
set -u

tool=${1:?usage: update_performance_doc_test.sh path/to/update-performance-doc}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

cat > "$work/page.md" <<'PAGE'
# Page
<!-- table: one -->
old one
<!-- end of table: one -->
between
<!-- table: two -->
old two
<!-- end of table: two -->
end
PAGE
printf 'Run today.\n\n| a |\n|---|\n| 1 |\n' > "$work/one.md"
printf 'second\n' > "$work/two.md"

if ! "$tool" "$work/page.md" one="$work/one.md" two="$work/two.md"; then
    fail "the tables were not written"
fi
cat > "$work/expected.md" <<'PAGE'
# Page
<!-- table: one -->
Run today.

| a |
|---|
| 1 |
<!-- end of table: one -->
between
<!-- table: two -->
second
<!-- end of table: two -->
end
PAGE
cmp -s "$work/page.md" "$work/expected.md" || fail "page: $(diff "$work/expected.md" "$work/page.md")"

cp "$work/page.md" "$work/before.md"
if "$tool" "$work/page.md" three="$work/one.md" 2>/dev/null; then
    fail "a table without markers was taken"
fi
if "$tool" "$work/page.md" one="$work/missing.md" 2>/dev/null; then
    fail "a table file that does not exist was taken"
fi
cmp -s "$work/page.md" "$work/before.md" || fail "a failed run changed the page"

[ "$failures" -eq 0 ] && echo "all cases passed"
[ "$failures" -eq 0 ]
