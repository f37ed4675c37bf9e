# Shared by the scripts: installs what a fresh Debian machine lacks, then
# configures and builds one build folder.

# What building and playing the desktop game needs: the compiler, the game's
# libraries, Mesa's GL, the fonts, the asset generator's libraries (its
# picture writer is stb's, which the web page decodes with too), and the JDK
# for jni.h (the bridge is written against it; no Java runs).
ZENDARA_RUN_PACKAGES=(
  build-essential cmake pkg-config
  libfreetype-dev libpng-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libsdl2-dev libsdl2-mixer-dev
  fonts-noto-cjk fonts-aoyagi-kouzan-t
  openjdk-17-jdk-headless
  libcairo2-dev libpango1.0-dev libmp3lame-dev libmpg123-dev libstb-dev
)
# The web page: emscripten, the font cutter and the little web server.
ZENDARA_WEB_PACKAGES=(
  emscripten fonttools python3
)
# The tests on top of both: the test and benchmark libraries, the formatter
# and clang-tidy, git (the format check lists the tracked files), headless
# Chromium for the page, an X server without a screen for the window's test,
# the Java fixture host (the JDK above), and SFML for one of the benchmark's
# peers only (nothing else uses it; the benchmark builds without it).
ZENDARA_TEST_PACKAGES=(
  git googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy
  chromium nodejs xvfb libsfml-dev
)
# The fuzz targets: clang with its libFuzzer runtime.
ZENDARA_FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)

# zendara_install_missing [run] [web] [test] [fuzz]: installs the packages of the
# lists named (run alone when none is) that are not installed yet.
zendara_install_missing() {
  local wanted=() list
  [ $# -eq 0 ] && set -- run
  for list in "$@"; do
    case "$list" in
      run) wanted+=("${ZENDARA_RUN_PACKAGES[@]}") ;;
      web) wanted+=("${ZENDARA_WEB_PACKAGES[@]}") ;;
      test) wanted+=("${ZENDARA_TEST_PACKAGES[@]}") ;;
      fuzz) wanted+=("${ZENDARA_FUZZ_PACKAGES[@]}") ;;
      *) echo "zendara_install_missing: unknown list $list" >&2; return 2 ;;
    esac
  done
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Parallel jobs: ZENDARA_JOBS, else the processors up to 8.
zendara_jobs() {
  local n
  if [ -n "${ZENDARA_JOBS:-}" ]; then
    echo "$ZENDARA_JOBS"
    return
  fi
  n="$(nproc 2>/dev/null || echo 2)"
  [ "$n" -gt 8 ] && n=8
  echo "$n"
}

# zendara_build DIR BUILD_TYPE [cmake options...]: configures and builds all.
zendara_build() {
  local dir="$1" type="$2"
  shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@"
  cmake --build "$dir" -j "$(zendara_jobs)"
}

# zendara_configure DIR BUILD_TYPE: a folder configured before keeps its
# options (scripts/test turns the tests on); a new one builds no tests or
# benchmarks, so playing needs none of their libraries.
zendara_configure() {
  local dir="$1" type="$2"
  if [ -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type"
  else
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DZENDARA_TESTS=OFF -DZENDARA_BENCH=OFF
  fi
}

# zendara_build_targets DIR BUILD_TYPE TARGET...: configures (as above) and
# builds only the targets named.
zendara_build_targets() {
  local dir="$1" type="$2"
  shift 2
  zendara_configure "$dir" "$type"
  cmake --build "$dir" -j "$(zendara_jobs)" --target "$@"
}

# zendara_web_build: the page in build/web. The pictures and sounds come from
# the Release build's generator (its web set); the font is the desktop's, cut to the
# characters the game shows.
zendara_web_build() {
  zendara_configure build/release Release >/dev/null
  cmake --build build/release -j "$(zendara_jobs)" --target assets
  local font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
  mkdir -p build/web
  python3 platform/web/font_subset.py "$font" . build/web/ui-font.otf build/web/ui-font-title.otf
  # Debian's emscripten finds its JavaScript optimizer's modules here.
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S platform/web -B build/web -DCMAKE_BUILD_TYPE=Release \
    -DZENDARA_ASSETS_DIR="$PWD/build/release/web-assets" -DZENDARA_WEB_FONT="$PWD/build/web/ui-font.otf" \
    -DZENDARA_WEB_TITLE_FONT="$PWD/build/web/ui-font-title.otf" >/dev/null
  cmake --build build/web -j "$(zendara_jobs)"
}

# zendara_web_driver: puppeteer-core in build/web-driver, driving Debian's
# chromium (no browser download).
zendara_web_driver() {
  if ! command -v npm >/dev/null; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends npm
  fi
  mkdir -p build/web-driver
  if ! cmp -s tests/web/package.json build/web-driver/package.json ||
     [ ! -d build/web-driver/node_modules/puppeteer-core ]; then
    cp tests/web/package.json build/web-driver/package.json
    (cd build/web-driver && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error)
  fi
}

# zendara_web_test: the page in headless Chromium, against the Release
# desktop program: the ctest test of label web in build/release, which must
# run here (a missing browser or build fails rather than skips). Pictures of
# both runs land in build/release/web-test/.
zendara_web_test() {
  zendara_web_driver
  (cd build/release && ZENDARA_WEB_REQUIRED=1 ctest -L web -R '^web_page_in_chromium$' \
    --output-on-failure --timeout 600)
}
