#!/usr/bin/env bash
# Makes every sound of the game: effects and the music loop with sox, voice
# lines with espeak-ng (tools/sound/make_sounds.py), into content/audio/,
# then checks them (tools/check_kit.py sounds). Repeatable: the same
# machine makes the same files byte for byte.
# Usage: tools/make_sounds.sh [--no-install] [--only NAME ...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "${1:-}" = "--no-install" ]; then shift; else "$here/ensure_tools.sh"; fi
export LC_ALL=C
python3 "$here/sound/make_sounds.py" "$@"
python3 "$here/check_kit.py" sounds
