#!/usr/bin/env bash
# The Wine tests read what an English Windows shows ("&Yes", "77.5"), and
# Wine takes its Windows locale from the Unix one. Whatever locale the user's
# own environment names, a program run through tests/wine-run.sh gets the one
# the tests assume: US English, with "." as the decimal separator.
# (A user locale not made on this machine falls back to C by itself; the
# cases show the fault only where de_DE.UTF-8 exists: localedef -i de_DE
# -f UTF-8 de_DE.UTF-8.)
#   tests/wine_locale_test.sh <wine_locale_probe.exe>
set -u
here=$(cd "$(dirname "$0")" && pwd)
probe=${1:?usage: wine_locale_test.sh <wine_locale_probe.exe>}
want="user 0409 ui 0409 decimal ."
failures=0

# Each case: the user's locale variables (the others unset).
cases=(
  "LANG=de_DE.UTF-8"
  "LC_ALL=de_DE.UTF-8"
  "LANG=C.UTF-8 LC_MESSAGES=de_DE.UTF-8 LC_NUMERIC=de_DE.UTF-8"
  "LANG=C.UTF-8 LC_CTYPE=de_DE.UTF-8"
  "LANG=de_DE.UTF-8 LANGUAGE=de:en"
  ""
)
for c in "${cases[@]}"; do
  # shellcheck disable=SC2086
  got=$(env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LC_NUMERIC $c \
        bash "$here/wine-run.sh" "$probe" 2>&1 | tr -d '\r')
  if [ "$(tail -n 1 <<<"$got")" = "$want" ]; then
    echo "ok   [${c:-no locale set}]: $want"
  else
    echo "FAIL [${c:-no locale set}]: expected \"$want\", got:"
    sed 's/^/  | /' <<<"$got"
    failures=$((failures + 1))
  fi
done

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
