# Sourced by the style checks, in the source tree: its C and C++ sources into the array
# `files` — what git tracks or would track, or, outside a git checkout, every such file
# but those of build folders.
if [ -d .git ] || [ -f .git ]; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
                       sed 's|^\./||')
fi
present=()
for file in "${files[@]}"; do [ -f "$file" ] && present+=("$file"); done
files=("${present[@]}")
unset present
