#!/usr/bin/env bash
# The help pages, tips and error texts exist in both languages: every file under doc/en_US has a file of the same
# path under doc/zh_CN and the other way round, so no page, tip or error text of the Chinese program silently falls
# back to English. A Chinese file is read as UTF-8 like the English one, keeps its kind's line structure (an error
# text is a title line and a body line, a tip one line) and a help page keeps the tags, links and pictures of its
# English page. Takes the doc folder to check (default: the repository's appdir/doc).
set -uo pipefail
export LC_ALL=C
doc=$(cd "${1:-"$(dirname "$0")/../../appdir/doc"}" && pwd) || exit 1
en=$doc/en_US
zh=$doc/zh_CN
failed=0

fail() {
  echo "FAIL $*"
  failed=$((failed + 1))
}

# files DIR: the paths of the files below DIR, relative to it, sorted
files() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }

# skeleton FILE: the markup of a help page without its text, one tag a line
skeleton() { grep -o '<[^>]*>' "$1"; }

[[ -d $en && -d $zh ]] || {
  echo "FAIL no language folders under $doc"
  exit 1
}

while read -r path; do
  fail "doc/en_US/$path has no doc/zh_CN/$path"
done < <(comm -23 <(files "$en") <(files "$zh"))
while read -r path; do
  fail "doc/zh_CN/$path has no doc/en_US/$path"
done < <(comm -13 <(files "$en") <(files "$zh"))

# The checks below look at all files at once: a process per file is slow on a busy machine.
mapfile -t both < <(comm -12 <(files "$en") <(files "$zh"))
if ((${#both[@]} > 0)); then
  cd "$zh" || exit 1
  while read -r path; do
    fail "doc/zh_CN/$path is not UTF-8"
  done < <(LC_ALL=C.UTF-8 grep -alxv '.*' -- "${both[@]}")
  while read -r path; do
    fail "doc/zh_CN/$path has an empty first line"
  done < <(awk 'FNR == 1 && !/[^[:space:]]/ { print FILENAME }' "${both[@]}")
  # lines FILE...: "path count" for each file: its number of lines
  lines() { awk '{ n[FILENAME]++ } END { for (f in ARGV) if (f > 0) print ARGV[f], n[ARGV[f]] + 0 }' "$@" | sort; }
  texts=()
  for path in "${both[@]}"; do
    case $path in
      *.txt | *.tips) texts+=("$path") ;;
      *.html)
        if ! diff <(skeleton "$en/$path") <(skeleton "$path") >/dev/null; then
          fail "doc/zh_CN/$path differs from doc/en_US/$path in its markup:"
          diff <(skeleton "$en/$path") <(skeleton "$path") | sed 's/^/    /'
        fi
        ;;
    esac
  done
  if ((${#texts[@]} > 0)); then
    while read -r path english chinese; do
      fail "doc/zh_CN/$path has $chinese lines, doc/en_US/$path $english"
    done < <(join <(cd "$en" && lines "${texts[@]}") <(lines "${texts[@]}") | awk '$2 != $3')
  fi
fi

if ((failed > 0)); then
  echo "$failed problem(s) in $doc"
  exit 1
fi
echo "PASS $(files "$en" | wc -l) files under $en have their counterpart under $zh"
