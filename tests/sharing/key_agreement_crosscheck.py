# A second implementation of the key agreement (python3-cryptography): reads {"private" (hex),
# "peer" (base64), "salt", "info"} on stdin and prints the wrapping key as hex.
import base64
import json
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric.x25519 import X25519PrivateKey, X25519PublicKey
from cryptography.hazmat.primitives.kdf.hkdf import HKDF

task = json.load(sys.stdin)
own = X25519PrivateKey.from_private_bytes(bytes.fromhex(task["private"]))
peer = X25519PublicKey.from_public_bytes(base64.b64decode(task["peer"]))
secret = own.exchange(peer)
key = HKDF(hashes.SHA256(), 32, task["salt"].encode(), task["info"].encode()).derive(secret)
print(key.hex(), end="")
