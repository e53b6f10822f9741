#!/usr/bin/env bash
# Installs what the web tests run on into their build folder, as a user of the package does:
# the locked test packages from the npm registry, then the package from make web's tarball.
#
# Usage: install.sh <tests/web> <build folder> <quendrel-VERSION.tgz>
set -euo pipefail
source=$1 build=$2 tarball=$3
[ -f "$tarball" ] || { echo "web: $tarball is missing: run make web first; skipped"; exit 77; }
tarball=$(realpath "$tarball")
cp "$source/package.json" "$source/package-lock.json" "$build/"
cd "$build"
export npm_config_cache=$build/npm-cache npm_config_update_notifier=false npm_config_fund=false \
    npm_config_audit=false
npm ci --no-save --ignore-scripts --loglevel=error
npm install --no-save --ignore-scripts --loglevel=error "$tarball"
[ -x node_modules/.bin/quendrel-encode ] || { echo "web: the package has no quendrel-encode" >&2; exit 1; }
