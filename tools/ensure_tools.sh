#!/usr/bin/env bash
# Installs the content tools' Debian packages (tools/packages.txt) that are missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec "$here/../scripts/setup.sh" "$here/packages.txt"
