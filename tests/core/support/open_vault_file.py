"""Opens a vault file the way a second program would, from the file format alone.

Reads {"file": <vault file text>, "password": <master password>} on stdin and writes
{"payload": <decrypted payload text>, "checksumMatches": <bool>, "layout": <text>} on stdout.
"""

import base64
import hashlib
import json
import sys

from argon2.low_level import Type, hash_secret_raw
from cryptography.hazmat.primitives.ciphers.aead import AESGCM


def decode(text):
    return base64.b64decode(text, validate=True)


def open_seal(key, iv, ciphertext, tag):
    return AESGCM(key).decrypt(decode(iv), decode(ciphertext) + decode(tag), None)


def main():
    request = json.load(sys.stdin)
    envelope = json.loads(request["file"])
    kdf = envelope["kdf"]
    assert kdf["algorithm"] == "argon2id"
    password_key = hash_secret_raw(
        request["password"].encode("utf-8"),
        decode(kdf["salt"]),
        time_cost=kdf["iterations"],
        memory_cost=kdf["memory"],
        parallelism=kdf["parallelism"],
        hash_len=32,
        type=Type.ID,
    )
    if "wrappedVaultKey" in envelope:
        layout = "wrapped"
        payload_key = open_seal(password_key, envelope["wrappingIv"],
                                envelope["wrappedVaultKey"], envelope["wrappingTag"])
    else:
        layout = "legacy"
        payload_key = password_key
    encryption = envelope["encryption"]
    assert encryption["algorithm"] == "aes-256-gcm"
    payload = open_seal(payload_key, encryption["iv"], envelope["data"], encryption["tag"])
    checksum = base64.b64encode(hashlib.sha256(payload).digest()).decode("ascii")
    json.dump({
        "payload": payload.decode("utf-8"),
        "checksumMatches": checksum == envelope["sync"]["checksum"],
        "layout": layout,
    }, sys.stdout)


if __name__ == "__main__":
    main()
