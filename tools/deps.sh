# Sourced by the tool scripts: installs the build and test dependencies that
# are missing (Debian packages); extra package names may be given.
talvik_install_deps() {
    local pkgs=(cmake g++ make pkgconf nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev binutils "$@")
    local missing=()
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}
