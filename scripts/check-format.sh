#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with the root .clang-format.
# Usage: scripts/check-format.sh   (fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i)
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! "$format" --version | grep -q "version 14\."; then
  echo "check-format: $("$format" --version) is not clang-format 14, which the tree is formatted with" >&2
  exit 1
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
