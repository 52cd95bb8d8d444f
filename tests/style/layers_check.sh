#!/usr/bin/env bash
# No call up the layers: a folder includes only its own headers and those of the folders
# below it. Inside platform/, what a facility may include is what its library links
# (platform/CMakeLists.txt, followed through); above it, the table below.
# Usage: layers_check.sh SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$1"

declare -A below=(
  [product]="platform"
  [mixer]="platform"
  [api]="platform product mixer"
  [skin/core]="platform"
  [skin/image]="platform skin/core"
  [skin/manager]="platform skin/core skin/image"
  [skin/controls]="platform skin/core skin/image skin/manager"
  [cpl/objects]="platform skin/core skin/image skin/manager"
  [cpl/strlib]="platform"
  [cpl]="platform product mixer skin/core skin/image skin/manager skin/controls cpl/objects cpl/strlib"
  [applet]="platform product"
  [virtual-console]="platform mixer api"
  [alsa-plugin]="platform virtual-console"
  [skins]="platform skin/core skin/image skin/manager skin/controls cpl/objects"
  [tools]="platform product mixer api skin/core skin/image skin/manager skin/controls cpl/objects"
)

# The facilities each platform library links, directly and through the others.
declare -A links=()
while read -r facility deps; do
  links[$facility]=$(sed -E 's/(^| )vxt_platform_/\1/g; s/(^| )[^ ]*::[^ ]*//g' <<<"$deps")
done < <(sed -nE 's/^vxt_add_platform_library\(([a-z]+)(.*)\)$/\1\2/p' platform/CMakeLists.txt)
reach() {
  local seen=" $1 " queue=("$1") next dep
  while ((${#queue[@]})); do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    for dep in ${links[$next]:-}; do
      [[ $seen == *" $dep "* ]] || { seen+="$dep "; queue+=("$dep"); }
    done
  done
  echo $seen  # unquoted: word splitting trims the spaces
}
for facility in "${!links[@]}"; do
  below[platform/$facility]=$(reach "$facility" | sed -E 's#(^| )([a-z]+)#\1platform/\2#g')
done

# The layer of a path, into `layer`: platform/<facility>, skin/<part>, the panel's
# libraries cpl/objects and cpl/strlib, or its top folder.
layer_of() {
  local top=${1%%/*} rest=${1#*/}
  case $top in
    platform | skin) layer="$top/${rest%%/*}" ;;
    cpl) [[ $rest == objects/* || $rest == strlib/* ]] && layer="cpl/${rest%%/*}" || layer=cpl ;;
    *) layer=$top ;;
  esac
}

# shellcheck source=sources.sh
source "$here/sources.sh"
status=0
while IFS=: read -r file line target; do
  layer_of "$file"
  own=$layer
  [ -n "${below[$own]+set}" ] || continue
  [[ $target == */* ]] || continue
  layer_of "$target"
  [ "$layer" = "$own" ] && continue
  allowed=false
  for lower in ${below[$own]}; do
    [[ $layer == "$lower" || $lower == platform && $layer == platform/* ]] && allowed=true
  done
  if ! $allowed; then
    echo "up the layers: $file:$line includes $target ($own may include: ${below[$own]})"
    status=1
  fi
done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
         sed -E 's/^([^:]+):([0-9]+):[^"]*"([^"]+)".*/\1:\2:\3/')
((status == 0)) && echo "${#files[@]} files: every include stays in its layer or goes below it"
exit $status
