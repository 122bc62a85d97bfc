"""Writes vault files with a second implementation of the envelope, for Brimlode to open.

Reads a JSON list of vault descriptions on stdin; each has
  "path":     where the file goes,
  "layout":   "legacy" (payload under the password key), "wrapped" (payload under a random vault
              key wrapped by the password key) or "shared" (member slots, each wrapping the vault
              key under that member's password key),
  "payload":  the JSON text that is sealed,
  "password" and "kdf" ({"memory", "iterations", "parallelism"}) for the personal layouts,
  "members":  for the shared layout, a list of {"key", "email", "role", "password", "kdf"} with
              optional "withoutKdf" (the slot carries no "kdf") and "ephemeralKey".
Writes a JSON list on stdout: per vault, the vault key (base64, absent for "legacy") and the
password key of each personal vault or member (base64), so that tests can compare.
"""

import base64
import hashlib
import json
import os
import sys
import time

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

sys.dont_write_bytecode = True  # the tests run from the source tree
import vault_crypto_crosscheck as crosscheck  # noqa: E402
from vault_crypto_crosscheck import TAG_LENGTH, encode  # noqa: E402


def kdf_block(params):
    return {
        "algorithm": "argon2id",
        "memory": params["memory"],
        "iterations": params["iterations"],
        "parallelism": params["parallelism"],
        "salt": encode(os.urandom(32)),
    }


def derive(password, kdf):
    return base64.b64decode(crosscheck.derive(dict(kdf, password=password)))


def seal(key, plaintext):
    nonce = os.urandom(12)
    sealed = AESGCM(key).encrypt(nonce, plaintext, None)
    return encode(sealed[:-TAG_LENGTH]), encode(nonce), encode(sealed[-TAG_LENGTH:])


def envelope(version, payload, payload_key):
    data, iv, tag = seal(payload_key, payload.encode("utf-8"))
    return {
        "version": version,
        "encryption": {"algorithm": "aes-256-gcm", "iv": iv, "tag": tag},
        "data": data,
        "sync": {
            "lastModified": int(time.time() * 1000),
            "deviceId": "python-fixture",
            "checksum": encode(hashlib.sha256(payload.encode("utf-8")).digest()),
        },
    }


def personal(vault, answer):
    kdf = kdf_block(vault["kdf"])
    password_key = derive(vault["password"], kdf)
    answer["passwordKeys"] = [encode(password_key)]
    if vault["layout"] == "legacy":
        file = envelope(1, vault["payload"], password_key)
        file["kdf"] = kdf
        return file
    vault_key = os.urandom(32)
    answer["vaultKey"] = encode(vault_key)
    file = envelope(1, vault["payload"], vault_key)
    file["kdf"] = kdf
    file["wrappedVaultKey"], file["wrappingIv"], file["wrappingTag"] = seal(password_key, vault_key)
    return file


def shared(vault, answer):
    vault_key = os.urandom(32)
    answer["vaultKey"] = encode(vault_key)
    answer["passwordKeys"] = []
    file = envelope(2, vault["payload"], vault_key)
    file["shared"] = True
    members = {}
    for member in vault["members"]:
        kdf = kdf_block(member["kdf"])
        password_key = derive(member["password"], kdf)
        answer["passwordKeys"].append(encode(password_key))
        wrapped, iv, tag = seal(password_key, vault_key)
        slot = {
            "email": member["email"],
            "role": member["role"],
            "wrappedVaultKey": wrapped,
            "wrappingIv": iv,
            "wrappingTag": tag,
        }
        if not member.get("withoutKdf"):
            slot["kdf"] = kdf
        if "ephemeralKey" in member:
            slot["wrappingEphemeralKey"] = member["ephemeralKey"]
        members[member["key"]] = slot
    file["members"] = members
    return file


def main():
    answers = []
    for vault in json.load(sys.stdin):
        answer = {}
        file = shared(vault, answer) if vault["layout"] == "shared" else personal(vault, answer)
        with open(vault["path"], "w", encoding="utf-8") as out:
            json.dump(file, out, ensure_ascii=False, separators=(",", ":"))
        answers.append(answer)
    json.dump(answers, sys.stdout)


if __name__ == "__main__":
    main()
