#!/usr/bin/env bash
# The game in a browser (WebAssembly).
#
#   scripts/web.sh [build]   set up (Debian's emscripten and chromium, source packages), build the
#                            libraries once into build/web-deps/, then the game into build/web/
#   scripts/web.sh deps      only the libraries
#   scripts/web.sh serve     serve build/web/ on 127.0.0.1 and print the address
#   scripts/web.sh test      build, then play it in headless Chromium (tests/web/web_test.py)
#
# The asset generator cannot run as WebAssembly: the assets come from a native build (the preset
# named by CAPY_WEB_NATIVE, default release; CI passes ci, which it has built already) and are
# packed into the page's index.data.
# The libraries are built from Debian's own source packages of the versions the desktop build uses
# (SDL2, SDL2_ttf with FreeType, SDL2_image with libpng and zlib, Bullet, SQLite, kissfft); the
# header-only nlohmann-json and GLM are used as installed. Nothing is downloaded but Debian's
# packages; emscripten's own ports are never used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
what=${1:-build}
jobs=${CAPY_JOBS:-$(nproc)}
deps=$root/build/web-deps
prefix=$deps/prefix

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

setup() {
    scripts/setup.sh
    local packages=(emscripten chromium dpkg-dev tcl python3)
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]} > 0)); then
        echo "web: installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        $sudo apt-get update -qq
        $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    # Source packages need a deb-src entry for the suite the binaries come from.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local suite
        suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$suite" | $sudo tee /etc/apt/sources.list.d/capy-web-src.sources >/dev/null
        $sudo apt-get update -qq
    fi
    # Debian's emscripten runs its JavaScript optimiser with the node first on PATH, which may not
    # see Debian's node modules.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

# Unpacks source package $1 (with Debian's patches) into $deps/src/$1 and echoes the folder.
unpack() {
    local pkg=$1 dir=$deps/src/$1
    if [[ ! -f $dir/.unpacked ]]; then
        rm -rf "$dir" "$deps/dl/$pkg"
        mkdir -p "$deps/dl/$pkg" "$deps/src"
        (cd "$deps/dl/$pkg" && apt-get source --download-only -qq "$pkg" >/dev/null 2>&1 &&
            dpkg-source --no-check -x ./*.dsc "$dir" >/dev/null) || { echo "web: cannot unpack $pkg" >&2; exit 1; }
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# emcmake cmake of source folder $2 for library $1, then build and install into $prefix.
cmake_dep() {
    local name=$1 src=$2
    shift 2
    [[ -d $src ]] || { echo "web: no source for $name" >&2; exit 1; }
    [[ -f $deps/$name.stamp ]] && return 0
    echo "web: building $name" >&2
    rm -rf "$deps/build/$name"
    emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log" 2>&1 ||
        { tail -30 "$deps/$name.log" >&2; return 1; }
    cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
        cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 ||
        { tail -30 "$deps/$name.log" >&2; return 1; }
    touch "$deps/$name.stamp"
}

build_deps() {
    mkdir -p "$deps" "$prefix"
    zlib_dep
    cmake_dep libpng "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix"
    cmake_dep freetype "$(unpack freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
    cmake_dep sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    cmake_dep sdl2_ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF
    cmake_dep sdl2_image "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
        -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG_SHARED=OFF
    cmake_dep bullet "$(unpack bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF \
        -DBUILD_BULLET3=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF
    cmake_dep kissfft "$(unpack kissfft)" -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON \
        -DKISSFFT_TEST=OFF -DKISSFFT_TOOLS=OFF -DKISSFFT_OPENMP=OFF
    sqlite_dep
    cmake_dep flac "$(unpack flac)" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
        -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF
    header_deps
}

# The header-only libraries are used as installed: their headers are linked into the prefix and
# their CMake files copied beside them (the files find the headers relative to themselves), so the
# build never puts the host's /usr/include on emcc's path.
header_deps() {
    local lib
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    for lib in glm nlohmann; do ln -sfn "/usr/include/$lib" "$prefix/include/$lib"; done
    for lib in glm nlohmann_json; do
        rm -rf "$prefix/share/cmake/$lib" && cp -r "/usr/share/cmake/$lib" "$prefix/share/cmake/$lib"
    done
}

# zlib's source package drops the Windows files its CMake script names, and its configure refuses
# emcc's warnings: its fifteen C files are compiled as they are.
zlib_dep() {
    [[ -f $deps/zlib.stamp ]] && return 0
    echo "web: building zlib" >&2
    local src b=$deps/build/zlib f
    src=$(unpack zlib)
    rm -rf "$b" && mkdir -p "$b" "$prefix/lib" "$prefix/include"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
        trees uncompr zutil; do
        emcc -O2 -DHAVE_UNISTD_H -c "$src/$f.c" -o "$b/$f.o" 2>>"$deps/zlib.log" ||
            { tail -30 "$deps/zlib.log" >&2; return 1; }
    done
    emar rcs "$prefix/lib/libz.a" "$b"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
    touch "$deps/zlib.stamp"
}

# SQLite's source package is the full tree: its amalgamation is made with tclsh, then compiled.
sqlite_dep() {
    [[ -f $deps/sqlite.stamp ]] && return 0
    echo "web: building sqlite" >&2
    local src b=$deps/build/sqlite
    src=$(unpack sqlite3)
    rm -rf "$b" && mkdir -p "$b"
    (cd "$b" && "$src/configure" --disable-tcl >"$deps/sqlite.log" 2>&1 && make sqlite3.c >>"$deps/sqlite.log" 2>&1) ||
        { tail -30 "$deps/sqlite.log" >&2; return 1; }
    emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
        -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$deps/sqlite.log" 2>&1
    emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
    cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
    touch "$deps/sqlite.stamp"
}

# The native assets, then the page into build/web/bin (index.html, index.js, index.wasm, index.data).
build_game() {
    local native=${CAPY_WEB_NATIVE:-release}
    if [[ ! -f build/$native/CMakeCache.txt ]]; then cmake --preset "$native" >/dev/null; fi
    cmake --build --preset "$native" --target capy_assets -j "$jobs"
    cmake --preset web -DCAPY_WEB_ASSETS="$root/build/$native/bin/assets" >/dev/null
    cmake --build --preset web -j "$jobs"
    echo "web: built build/web/bin ($(du -sh build/web/bin | cut -f1))"
}

case $what in
deps)
    setup
    build_deps
    ;;
build)
    setup
    build_deps
    build_game
    ;;
serve)
    [[ -f build/web/bin/index.wasm ]] || { echo "web: nothing built yet (scripts/web.sh build)" >&2; exit 1; }
    port=${CAPY_WEB_PORT:-8000}
    echo "web: serving build/web/bin at http://127.0.0.1:$port/index.html (Ctrl-C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/bin
    ;;
test)
    setup
    build_deps
    build_game
    python3 tests/web/web_test.py build/web/bin
    ;;
*)
    echo "usage: scripts/web.sh [build|deps|serve|test]" >&2
    exit 2
    ;;
esac
