# RFC 6238 with Python's own hmac, as a second implementation for the bridge's one-time codes.
# Reads {"secret": Base32, "time": seconds, "period", "digits", "algorithm"} on stdin, prints the code.
import base64
import hashlib
import hmac
import json
import struct
import sys

request = json.loads(sys.stdin.read())
key = base64.b32decode(request["secret"].upper() + "=" * (-len(request["secret"]) % 8))
counter = struct.pack(">Q", request["time"] // request["period"])
digest = hmac.new(key, counter, getattr(hashlib, request["algorithm"].lower())).digest()
offset = digest[-1] & 0x0F
value = struct.unpack(">I", digest[offset:offset + 4])[0] & 0x7FFFFFFF
print(str(value % 10 ** request["digits"]).zfill(request["digits"]), end="")
