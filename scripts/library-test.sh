#!/usr/bin/env bash
# Checks the core as another project takes it: tests/subproject, a program and a plug-in (a
# shared object holding the static core), built with Tallyline as a subproject, by FetchContent
# from a git clone and by add_subdirectory, on a machine where CMake finds neither Qt nor
# GoogleTest. The parent must build only the core of ours, run, and install and package only
# its own files; with TALLYLINE_INSTALL on it installs the core too. Then the static library
# of an installed core goes into a shared object with a plain `g++ -shared`, and each installed
# header compiles alone, and so does the README's five-line example.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As on a machine with only the compiler and CMake: neither package is found.
no_qt_no_gtest=(-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

fail() { echo "FAILED: $*"; exit 1; }

# A clone as FetchContent sees it: the tree as it stands, committed into a fresh repository.
clone=$work/clone
mkdir -p "$clone"
git ls-files --cached --others --exclude-standard -z | xargs -0 cp --parents -t "$clone" 2>/dev/null || true
git -C "$clone" init -q
git -C "$clone" add -A
git -C "$clone" -c user.name=test -c user.email=test@localhost commit -qm tree

# check_parent NAME CMAKE-ARGS...: configures, builds and runs the parent; its build targets,
# what it installs and what it packages must be its own alone.
check_parent() {
  local name=$1 build=$work/$1 started elapsed targets installed packaged
  shift
  started=$(date +%s%N)
  cmake -S tests/subproject -B "$build" "${no_qt_no_gtest[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; fail "$name: configuring"; }
  cmake --build "$build" -j "$jobs" >>"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; fail "$name: building"; }
  elapsed=$((($(date +%s%N) - started) / 1000000))
  "$build/calculating" >"$work/$name.out" || { cat "$work/$name.out"; fail "$name: the program"; }
  targets=$(cmake --build "$build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' |
    grep -Evx 'all|clean|depend|edit_cache|rebuild_cache|install.*|list_install_components|package.*|test|.*\.[ios]' |
    sort | tr '\n' ' ')
  [[ "$targets" == "calculating calculating_plugin tallyline_core " ]] ||
    fail "$name: builds more than the core of ours: $targets"
  cmake --install "$build" --prefix "$work/$name-prefix" >/dev/null
  installed=$(cd "$work/$name-prefix" && find . -type f | sort | tr '\n' ' ')
  (cd "$build" && cpack -G TGZ >/dev/null 2>&1) || fail "$name: cpack"
  packaged=$(tar -tzf "$build"/Calculating-*.tar.gz | grep -v '/$' | sed 's|^[^/]*/||' | sort |
    tr '\n' ' ')
  echo "ok: $name: builds $targets(${elapsed} ms), installs $installed, packages $packaged"
  printf '%s\n' "$installed" "$packaged" | grep -q tallyline && fail "$name: installs or packages ours"
  return 0
}

echo "== the core as a subproject, without Qt and GoogleTest"
check_parent fetchcontent -DTALLYLINE_GIT="file://$clone"
check_parent add_subdirectory -DTALLYLINE_SOURCE="$root"

echo "== a subproject with TALLYLINE_INSTALL on installs the core too"
cmake -S tests/subproject -B "$work/with-install" -DTALLYLINE_SOURCE="$root" -DTALLYLINE_INSTALL=ON \
  >/dev/null
cmake --build "$work/with-install" -j "$jobs" >/dev/null
cmake --install "$work/with-install" --prefix "$work/with-install-prefix" >/dev/null
for file in include/tallyline/plugin/MathPlugin.h include/tallyline/Version.h \
    lib/libtallyline_core.a lib/cmake/Tallyline/TallylineConfig.cmake; do
  [[ -e "$work/with-install-prefix/$file" ]] || fail "TALLYLINE_INSTALL=ON did not install $file"
done
echo "ok: headers, static library and CMake package installed"

echo "== the installed core: each header alone, the static library in a shared object"
cmake -S . -B "$work/core" -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_WINDOW=OFF -DTALLYLINE_TESTS=OFF \
  >/dev/null
cmake --build "$work/core" -j "$jobs" >/dev/null
cmake --install "$work/core" --prefix "$work/core-prefix" >/dev/null
prefix=$work/core-prefix
archive=$(find "$prefix" -name libtallyline_core.a -print -quit)
# Every installed header compiles alone with only the include folder above tallyline/, so it
# names nothing that is not installed beside it.
while read -r header; do
  echo "#include <${header#"$prefix/include/"}>" |
    g++ -std=c++20 -fsyntax-only -I"$prefix/include" -x c++ - ||
    fail "$header does not compile alone"
done < <(find "$prefix/include" -name '*.h')
echo "ok: $(find "$prefix/include" -name '*.h' | wc -l) installed headers compile alone as <tallyline/...>"
g++ -std=c++20 -shared -fPIC -I"$prefix/include" \
  -o "$work/libcalculating.so" tests/subproject/plugin.cpp "$archive"
g++ -std=c++20 -I"$prefix/include" -o "$work/calculating" \
  tests/subproject/main.cpp "$archive" -L"$work" -lcalculating
LD_LIBRARY_PATH=$work "$work/calculating" >/dev/null || fail "the program with the shared object"
echo "ok: g++ -shared -fPIC links libtallyline_core.a into a shared object that works"

echo "== what the core exports: its public API when shared, nothing of its own when static"
cmake -S . -B "$work/shared" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DTALLYLINE_WINDOW=OFF -DTALLYLINE_TESTS=OFF -DTALLYLINE_INSTALL=OFF >/dev/null
cmake --build "$work/shared" -j "$jobs" >/dev/null
shared_core=$work/shared/libtallyline_core.so
bash scripts/check-exports.sh "$shared_core"
# A plug-in built with hidden visibility that holds the static core exports nothing of ours, and a host that has the shared core binds none of the plug-in's references to it:
# two versions of the core in one process never mix.
mkdir -p "$work/hidden"
g++ -std=c++20 -shared -fPIC -fvisibility=hidden -fvisibility-inlines-hidden -I"$prefix/include" \
  -o "$work/hidden/libcalculating.so" tests/subproject/plugin.cpp "$archive"
# (The standard library's own template instantiations keep the default visibility its headers
# give them, in any object that uses them; they are not ours to hide.)
plugin_exports=$(nm -D --defined-only "$work/hidden/libcalculating.so" | c++filt | cut -d' ' -f3- |
  grep tallyline || true)
[[ -z "$plugin_exports" ]] ||
  fail "a hidden-visibility plug-in with the static core exports: $plugin_exports"
g++ -std=c++20 -I"$work/shared/include" -I"$root/include" -o "$work/hidden/calculating" \
  tests/subproject/main.cpp -L"$work/shared" -ltallyline_core -L"$work/hidden" -lcalculating
bindings=$(LD_DEBUG=bindings LD_LIBRARY_PATH="$work/shared:$work/hidden" \
  "$work/hidden/calculating" 2>&1 >/dev/null)
LD_LIBRARY_PATH="$work/shared:$work/hidden" "$work/hidden/calculating" >/dev/null ||
  fail "the host with the shared core and the plug-in with the static one"
mixed=$(grep -c -E "binding file [^ ]*libcalculating\.so.* to [^ ]*libtallyline_core\.so" \
  <<<"$bindings" || true)
((mixed == 0)) || fail "the plug-in binds $mixed of its references to the host's shared core"
echo "ok: a hidden-visibility plug-in exports nothing of the core's and binds nothing to the host's core"

echo "== the README's five-line example"
# The first C++ block of the library section: its include line, then its statements in main.
example=$(awk '/^## Use the core from C\+\+/ {section = 1} section && /^```cpp/ {block = 1; next}
  block && /^```/ {exit} block {print}' README.md)
{
  echo "#include <iostream>"
  head -n 1 <<<"$example"
  echo "int main() {"
  tail -n +2 <<<"$example"
  echo "}"
} >"$work/example.cpp"
g++ -std=c++20 -I"$prefix/include" -o "$work/example" "$work/example.cpp" "$archive"
[[ "$("$work/example")" == 8 ]] || fail "the README's example does not print 8"
echo "ok: it prints 8"
echo "library checks passed"
