# Writes the JSON value read from stdin as Python's json module indents it (two spaces, no ASCII
# escaping), the form the browsers' manifests are compared with.
import json
import sys

sys.stdout.write(json.dumps(json.loads(sys.stdin.read()), indent=2, ensure_ascii=False))
