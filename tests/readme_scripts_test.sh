#!/usr/bin/env bash
# Every script the README names (scripts/, tests/, bench/, cmake/, .ci/run)
# is there and can be run as the README shows, by its path.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
failures=0
while read -r f; do
  f=${f#./}
  if [ ! -f "$root/$f" ]; then
    echo "FAIL: README names $f, which is not there"; failures=$((failures + 1))
  elif [ ! -x "$root/$f" ]; then
    echo "FAIL: $f is not executable (git update-index --chmod=+x $f)"; failures=$((failures + 1))
  else
    echo "ok   $f"
  fi
done < <(grep -oE '(\./)?(scripts|tests|bench|cmake)/[A-Za-z0-9_./-]+\.(sh|py)|\.ci/run' "$root/README.md" | sort -u)
if [ $failures -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all scripts can be run"
