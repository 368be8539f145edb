#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what .clang-format makes of it.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find engine plugin ui tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
fi
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

drift=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || drift+=("$f")
done
if [ ${#drift[@]} -gt 0 ]; then
    echo "These files are not formatted as .clang-format says (scripts/check-format.sh --fix formats them):"
    printf '  %s\n' "${drift[@]}"
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
