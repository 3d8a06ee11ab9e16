# Debian packages the build, the tests and the desktop front end need. Sourced by the scripts.
FK_PACKAGES=(
  build-essential cmake pkg-config python3
  clang libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev nlohmann-json3-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libpng-dev
  libmpg123-dev libvorbis-dev
  fonts-comic-neue fonts-quicksand fonts-dejavu-core
  default-jdk-headless
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev libstb-dev
  espeak-ng xvfb
)
# The web front end (scripts/web) and its browser test: Debian's emscripten, the JavaScript parser
# its optimizer needs, and a browser that runs headless.
FK_WEB_PACKAGES=(emscripten node-acorn chromium)

# Installs what is missing (FK_PACKAGES, or the packages named as arguments) when we are root;
# otherwise prints the command and fails.
fk_ensure_packages() {
  local missing=()
  local p
  [ $# -gt 0 ] || set -- "${FK_PACKAGES[@]}"
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
