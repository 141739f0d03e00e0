#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop
# reads there: the menu entry, the job documents' MIME type, the icon and the
# AppStream description, each with the desktop's own validator; then starts
# the installed program, which must find its resources in the prefix alone.
# Arguments: the build folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install"; }

id=com.morvanta.Quirebind
desktop=$prefix/share/applications/$id.desktop
mime=$prefix/share/mime/packages/$id.xml
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for f in "$prefix/bin/quirebind" "$desktop" "$mime" "$metainfo" \
         "$prefix/share/icons/hicolor/256x256/apps/$id.png" "$prefix/share/icons/hicolor/48x48/apps/$id.png" \
         "$prefix/share/quirebind/BookExample.zip"; do
  [ -e "$f" ] || fail "not installed: ${f#$prefix/}"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
xmllint --noout "$mime" || fail "the MIME type is not well-formed"

# The MIME database built from the prefix alone knows both job extensions,
# and the menu entry offers the program for them.
XDG_DATA_DIRS=$prefix/share:/usr/share update-mime-database "$prefix/share/mime" 2>"$work/mime.log" || fail "update-mime-database"
[ -s "$work/mime.log" ] && { cat "$work/mime.log" >&2; fail "update-mime-database complained"; }
grep -q ':application/x-quirebind-layout:\*\.tfdd$' "$prefix/share/mime/globs2" || fail "*.tfdd has no type"
grep -q ':application/x-quirebind-layout-v3:\*\.tfd3$' "$prefix/share/mime/globs2" || fail "*.tfd3 has no type"
grep -q '^MimeType=application/x-quirebind-layout;application/x-quirebind-layout-v3;$' "$desktop" ||
  fail "the menu entry does not offer the program for its documents"

# The installed program on a fresh home, without the build tree's resources.
unset QB_RESOURCE_DIR
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
"$prefix/bin/quirebind" --quit-after-startup >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; fail "the installed program did not start"; }
grep -q "One or more resources not found" "$work/run.log" && { cat "$work/run.log" >&2; fail "resources missing from the prefix"; }
[ -f "$(find "$XDG_DATA_HOME" -name 'Book Example.tfdd' | head -1)" ] || fail "the example job was not installed"
echo "installed and validated in a temporary prefix"
