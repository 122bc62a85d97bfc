"""A second implementation of the vault seal, the checksum and the key derivation.

Reads a JSON object of cases on stdin and writes the answers as a JSON object on stdout:
  "open":     seals made by Brimlode, each opened here ({"plaintext": base64} or {"error": ...});
  "seal":     texts sealed here under the given key, for Brimlode to open;
  "derive":   Argon2id keys (version 0x13, 32 bytes) for the given passwords and parameters;
  "checksum": base64 of the SHA-256 of each text.
"""

import base64
import hashlib
import json
import os
import sys

from argon2.low_level import Type, hash_secret_raw
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

TAG_LENGTH = 16


def decode(text):
    return base64.b64decode(text, validate=True)


def encode(data):
    return base64.b64encode(data).decode("ascii")


def open_seal(case):
    cipher = AESGCM(decode(case["key"]))
    try:
        plaintext = cipher.decrypt(
            decode(case["iv"]), decode(case["ciphertext"]) + decode(case["tag"]), None
        )
    except InvalidTag:
        return {"error": "authentication failed"}
    return {"plaintext": encode(plaintext)}


def seal(case):
    nonce = os.urandom(12)
    sealed = AESGCM(decode(case["key"])).encrypt(nonce, case["text"].encode("utf-8"), None)
    return {
        "ciphertext": encode(sealed[:-TAG_LENGTH]),
        "iv": encode(nonce),
        "tag": encode(sealed[-TAG_LENGTH:]),
    }


def derive(case):
    key = hash_secret_raw(
        secret=case["password"].encode("utf-8"),
        salt=decode(case["salt"]),
        time_cost=case["iterations"],
        memory_cost=case["memory"],
        parallelism=case["parallelism"],
        hash_len=32,
        type=Type.ID,
        version=0x13,
    )
    return encode(key)


def checksum(text):
    return encode(hashlib.sha256(text.encode("utf-8")).digest())


def main():
    cases = json.load(sys.stdin)
    answers = {
        "open": [open_seal(case) for case in cases["open"]],
        "seal": [seal(case) for case in cases["seal"]],
        "derive": [derive(case) for case in cases["derive"]],
        "checksum": [checksum(text) for text in cases["checksum"]],
    }
    json.dump(answers, sys.stdout)


if __name__ == "__main__":
    main()
