#!/usr/bin/env bash
# Fails, naming file and line, on an include that breaks the layers (rules in check-layers.py).
set -euo pipefail
exec python3 "$(dirname "$0")/check-layers.py" "$@"
