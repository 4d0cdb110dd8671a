#!/bin/sh
# Regenerates the template of the message catalogue (po/moorhaven-desktop.pot) from the
# sources in POTFILES and from the desktop entry and metainfo a build configured, then
# merges it into every language's .po, where a translator finds the new and changed
# texts (untranslated, or marked fuzzy) to translate.
#
#   po/update.sh build/linux        (or: cmake --build build/linux --target moorhaven-pot)
#   po/update.sh build/linux <file>  writes the template to <file> only (the tests' check)
set -eu
build=$(cd "${1:?usage: po/update.sh <configured Linux build folder> [template file]}" && pwd)
only=${2:-}
po=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$po")
domain=moorhaven-desktop
untranslated="$build/packaging/untranslated"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

common="--from-code=UTF-8 --add-comments=TRANSLATORS: --package-name=Moorhaven --msgid-bugs-address=desktop@moorhaven.example"
# The program's texts: tr(), tr_n(), tr_fill(), tr_fill_n(), tr_markup() and N_()
# (src/gtk/translate.hpp). Texts with placeholders are C formats, so that msgfmt --check
# holds every translation to the same placeholders.
cd "$top"
# shellcheck disable=SC2086
xgettext $common --language=C++ --keyword --keyword=tr --keyword=tr_n:1,2 \
  --keyword=tr_fill --keyword=tr_fill_n:1,2 --keyword=tr_markup --keyword=N_ \
  --flag=tr_fill:1:c-format --flag=tr_fill_n:1:c-format --flag=tr_fill_n:2:c-format \
  --flag=tr_markup:1:c-format \
  --files-from="$po/POTFILES" -o "$work/code.pot"
cd "$untranslated"
# shellcheck disable=SC2086
xgettext $common --language=Desktop -o "$work/desktop.pot" ./*.desktop
# shellcheck disable=SC2086
xgettext $common -o "$work/metainfo.pot" ./*.metainfo.xml
template=${only:-$po/$domain.pot}
msgcat --use-first "$work/code.pot" "$work/desktop.pot" "$work/metainfo.pot" -o "$template"
[ -z "$only" ] || exit 0
for file in "$po"/*.po; do
  msgmerge --quiet --update --backup=none "$file" "$po/$domain.pot"
done
