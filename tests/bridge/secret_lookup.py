# Reads one entry of the program's secure storage with secret-tool, outside the program.
# Reads {"schema", "key"} on stdin and prints the stored text; nothing when there is none.
import json
import subprocess
import sys

request = json.loads(sys.stdin.read())
result = subprocess.run(["secret-tool", "lookup", "xdg:schema", request["schema"], "key",
                         request["key"]], capture_output=True, text=True)
print(result.stdout, end="")
