#!/usr/bin/env bash
# Builds every platform optimized and writes the release bundle:
#   dist/LocaleInfo-<version>.zip         the plugin and localeinfo-inspect
#                                         for each platform (localeinfo-check
#                                         where the platform has no
#                                         inspector), the user's
#                                         README, LICENSE, CHANGELOG.md and
#                                         THIRD-PARTY-NOTICES, in
#                                         LocaleInfo-<version>/
#   dist/LocaleInfo-<version>-debug.zip   each binary's separated debug
#                                         information, in
#                                         LocaleInfo-<version>-debug/: for
#                                         the ELF files in
#                                         <folder>/.build-id/xx/<rest>.debug
#                                         by build ID, for the DLLs and .exe
#                                         files beside their names
#   dist/LocaleInfo-<version>-src.tar.gz  the committed tree (git archive),
#                                         in LocaleInfo-<version>-src/
#   dist/SHA256SUMS                       the files' SHA-256 sums
# The three unpack side by side. The shipped binaries are stripped and pass
# the image checks before they are zipped; the Windows ones name their
# debug files in a debug link. The same commit gives the same bytes in any
# directory: times come from SOURCE_DATE_EPOCH, by default the last
# commit's.
#
# In an unpacked source archive, which has no .git, the commit and its time
# come from scripts/archive-commit (filled in by git archive), and the
# same two zips are made, byte for byte; no source archive is made there,
# and nothing there needs git.
#
# In a clone it packages only a clean tree: the source archive holds the
# commit, so binaries built from changes not committed would be ones that
# their own source archive does not rebuild. A tree with such changes (or
# files git does not ignore and does not hold) is refused, and the files
# named.
#
#   scripts/package.sh [--dirty]
#
# --dirty, for trying things, packages the tree as it is all the same: the
# version is marked "-dirty" everywhere it shows (the zips' and folders'
# names, the plugins' and inspectors' version texts and version resources)
# and no source archive is made.
set -euo pipefail
cd "$(dirname "$0")/.."
label=
case ${1-} in
  "") ;;
  --dirty) label=-dirty ;;
  *) echo "usage: scripts/package.sh [--dirty]" >&2; exit 2 ;;
esac
. scripts/setup.sh
. scripts/platforms.sh
. scripts/archive-commit
if [[ $archive_commit =~ ^[0-9a-f]{40}$ ]]; then
  unpacked_archive=1
  git=
else
  unpacked_archive=
  git=git
fi
# shellcheck disable=SC2046  # each row's groups, one word each
localeinfo_setup build $git $(localeinfo_platform_groups build) || exit 1

if [ -n "$unpacked_archive" ]; then
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$archive_time}
else
  changed=$(git status --porcelain --untracked-files=all)
  if [ -n "$changed" ] && [ -z "$label" ]; then
    echo "scripts/package.sh: the tree has changes that are not committed," \
         "and the source archive holds the commit alone; commit them, or" \
         "set them aside, and package again (or try them with --dirty):" >&2
    echo "$changed" >&2
    exit 1
  fi
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
fi
export SOURCE_DATE_EPOCH

stage=build/package
rm -rf "$stage" dist
mkdir -p dist

# Each platform's release build, in the table's order, writes what is
# shipped of it (version, binutils, files: package.env) and its image
# checks (image-check).
notices=()  # folder/binary=its link map
while IFS='|' read -r folder preset <&3; do
  echo "== $folder" >&2
  cmake --preset "$preset" -DLOCALEINFO_VERSION_LABEL="$label" >/dev/null
  cmake --build --preset "$preset" >&2
  . "build/$preset/package.env"
  name=LocaleInfo-$version
  out=$stage/$name/$folder debug=$stage/$name-debug/$folder
  mkdir -p "$out" "$debug"
  declare -A debugfile=()
  for file in "${files[@]}"; do
    cp "build/$preset/bin/$file" "$out/$file"
    if [ -z "$elf" ]; then
      debugfile[$file]=$debug/$file.debug
    else
      # Where gdb, addr2line and debuginfod look for an ELF file's debug
      # file: under its build ID, as .build-id/xx/<the rest>.debug.
      id=$("$readelf" -n "$out/$file" |
           sed -nE 's/^ *Build ID: ([0-9a-f]+)$/\1/p')
      [ -n "$id" ] || { echo "$out/$file has no build ID" >&2; exit 1; }
      mkdir -p "$debug/.build-id/${id:0:2}"
      debugfile[$file]=$debug/.build-id/${id:0:2}/${id:2}.debug
    fi
    "$objcopy" --only-keep-debug "$out/$file" "${debugfile[$file]}"
    "$objcopy" --strip-all "$out/$file"
    if [ -z "$elf" ]; then
      # The link names the debug file alone, so it is found beside the
      # binary or in a debugger's debug folder.
      (cd "$debug" && "$objcopy" --add-gnu-debuglink="$file.debug" \
         "$OLDPWD/$out/$file")
    fi
    chmod 0755 "$out/$file"
    chmod 0644 "${debugfile[$file]}"
    notices+=("$folder/$file=build/$preset/maps/${file%.*}.map")
  done
  # The plugin first, then the folder's program (its inspector, or
  # localeinfo-check), each with its debug file.
  checked=("$out/${files[0]}" "${debugfile[${files[0]}]}")
  [ "${#files[@]}" -lt 2 ] ||
    checked+=("$out/${files[1]}" "${debugfile[${files[1]}]}")
  bash "build/$preset/image-check" "${checked[@]}" ||
    { echo "== $folder: the image check failed" >&2; exit 1; }
done 3< <(localeinfo_platforms folder release)

cp docs/user/README.md "$stage/$name/README.md"
cp LICENSE CHANGELOG.md "$stage/$name/"
# Every third-party part linked into a shipped binary, with its licence;
# fails when a binary links in a part tools/notices/parts does not know.
tools/notices/third-party-notices write "$stage/$name/THIRD-PARTY-NOTICES" \
  "Third-party notices for LocaleInfo $version" "${notices[@]}"
chmod 0644 "$stage/$name/README.md" "$stage/$name/LICENSE" \
  "$stage/$name/CHANGELOG.md" "$stage/$name/THIRD-PARTY-NOTICES"
tools/make-zip "dist/$name.zip" "$stage/$name"
tools/make-zip "dist/$name-debug.zip" "$stage/$name-debug"
sums=("$name.zip" "$name-debug.zip")
if [ -n "$label" ]; then
  echo "== a bundle marked $label: no source archive is made for it" >&2
elif [ -n "$unpacked_archive" ]; then
  echo "== these sources are the source archive of commit $archive_commit" \
       "(no .git): no source archive is made here; the one they came from" \
       "is $name-src.tar.gz" >&2
else
  # The sources the binaries were built from, with the commit's time on
  # every entry, under the folder name their debug information gives.
  git archive --format=tar --prefix="$name-src/" HEAD |
    gzip -n -9 >"dist/$name-src.tar.gz"
  sums+=("$name-src.tar.gz")
fi
(cd dist && sha256sum "${sums[@]}" >SHA256SUMS)
cat dist/SHA256SUMS
