#!/bin/sh
# Every catalogue of po/ against the texts the program has now: each language in LINGUAS
# has its .po (and each .po is in LINGUAS), names itself in its header, passes msgfmt's
# checks (the placeholders of every format are the English's, the plural forms are
# well-formed), and translates every text of a fresh template, none of them fuzzy.
#   check_catalogues.sh <source folder> <Linux build folder>
set -u
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

sh "$source/po/update.sh" "$build" "$work/template.pot" || { echo "FAIL: no template"; exit 1; }
languages=$(grep -v '^#' "$source/po/LINGUAS")
for file in "$source"/po/*.po; do
  language=$(basename "$file" .po)
  echo " $languages " | tr '\n' ' ' | grep -q " $language " || fail "$language.po is not in LINGUAS"
done
for language in $languages; do
  file="$source/po/$language.po"
  [ -f "$file" ] || { fail "$language is in LINGUAS without $language.po"; continue; }
  grep -q "^\"Language: $language\\\\n\"$" "$file" || fail "$language.po does not name its language"
  msgfmt --check --output-file=/dev/null "$file" 2>"$work/errors" || fail "$language.po: $(cat "$work/errors")"
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$file" | grep -c '^#,.*fuzzy')
  [ "$fuzzy" -eq 0 ] || fail "$language.po has $fuzzy fuzzy entries"
  # msgcmp counts the untranslated as missing, and so the template's new texts.
  msgcmp "$file" "$work/template.pot" 2>"$work/errors" || fail "$language.po: $(head -5 "$work/errors")"
done
[ $status -eq 0 ] && echo "every catalogue is complete: $(echo $languages)"
exit $status
