# Sourced by the commands and the tests: the table of the bundle's
# platforms, platforms.txt at the top of the tree.

localeinfo_platform_table=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/platforms.txt

# localeinfo_platforms [COLUMN=VALUE...] COLUMN...: the named columns of
# every row (of those whose COLUMN is VALUE, where given), in the table's
# order, one row a line with '|' between the columns; read them with
# IFS='|' read -r ...
localeinfo_platforms() {
  awk -F'|' -v args="$*" '
    /^#/ || NF == 0 { next }
    !header { for (i = 1; i <= NF; i++) column[$i] = i; header = 1
      n = split(args, words, " ")
      for (i = 1; i <= n; i++) {
        name = words[i]; sub(/=.*/, "", name)
        if (!(name in column)) { print "no column " name > "/dev/stderr"; exit 2 }
      }
      next }
    { line = ""; sep = ""
      for (i = 1; i <= n; i++) {
        if (words[i] ~ /=/) {
          name = words[i]; sub(/=.*/, "", name); value = substr(words[i], length(name) + 2)
          if ($column[name] != value) next
        } else { line = line sep $column[words[i]]; sep = "|" }
      }
      print line }' "$localeinfo_platform_table"
}

# localeinfo_runner RUNNER [WINEPREFIX]: sets the array `runner` to the
# command words that run a program of a platform whose runner is RUNNER
# (empty for one that runs here as it is).
localeinfo_runner() {
  local tools
  tools=$(dirname "$localeinfo_platform_table")/tools
  case $1 in
    -) runner=() ;;
    wine) runner=("$tools/wine-run" "$2") ;;
    wine-arm64) runner=("$tools/wine-run" --arm64 "$2") ;;
    *) runner=("$1") ;;
  esac
}

# localeinfo_wine_prefix RUNNER up|down PREFIX: brings the Wine prefix of
# a platform whose runner is RUNNER up or down (nothing for one that needs
# no Wine).
localeinfo_wine_prefix() {
  local tools
  tools=$(dirname "$localeinfo_platform_table")/tools
  case $1 in
    wine) "$tools/wine-prefix" "$2" "$3" ;;
    wine-arm64) "$tools/wine-prefix" "$2" --arm64 "$3" ;;
  esac
}

# localeinfo_platform_groups COLUMN...: scripts/setup.sh's groups that the
# named columns (build, run) of every row ask for, one word each.
localeinfo_platform_groups() {
  localeinfo_platforms "$@" | tr '|' '\n' | tr ' ' '\n' | grep -vx -e - -e '' |
    awk '!seen[$0]++'
}
