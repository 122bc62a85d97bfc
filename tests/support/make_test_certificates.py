"""Makes the certificates of the loopback HTTPS server, fresh for every test run.

With "--into <folder>" it makes instead the lasting trust of a build whose maker's hosts are
loopback fakes: "root.pem", "localhost.pem" (the certificate of "localhost", issued by the root,
followed by its key) and "pins.txt" (its pin, then two spare pins that match no certificate, one a line).

Without it, it prints one JSON object: "root" and "unknownRoot" (PEM certificates), and for each server
certificate ("rootLeaf", "selfSigned", "otherNameLeaf", "unknownRootLeaf") its PEM certificate
followed by its PEM key ("serverPem") and its pin, the standard base64 of the SHA-256 of its DER
bytes ("pin"). Elliptic-curve keys keep it fast.
"""

import base64
import datetime
import hashlib
import json
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID


def name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name)])


def make(subject, dns_name, issuer_name, issuer_key, key, is_ca, days=30):
    now = datetime.datetime.now(datetime.timezone.utc)
    builder = (
        x509.CertificateBuilder()
        .subject_name(name(subject))
        .issuer_name(issuer_name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(days=1))
        .not_valid_after(now + datetime.timedelta(days=days))
        .add_extension(x509.BasicConstraints(ca=is_ca, path_length=None), critical=True)
    )
    if is_ca:
        builder = builder.add_extension(
            x509.KeyUsage(digital_signature=True, content_commitment=False,
                          key_encipherment=False, data_encipherment=False, key_agreement=False,
                          key_cert_sign=True, crl_sign=True, encipher_only=False,
                          decipher_only=False),
            critical=True)
    if dns_name is not None:
        builder = builder.add_extension(
            x509.SubjectAlternativeName([x509.DNSName(dns_name)]), critical=False)
    return builder.sign(issuer_key, hashes.SHA256())


def pem(certificate):
    return certificate.public_bytes(serialization.Encoding.PEM).decode()


def server_entry(certificate, key):
    key_pem = key.private_bytes(serialization.Encoding.PEM,
                                serialization.PrivateFormat.PKCS8,
                                serialization.NoEncryption()).decode()
    der = certificate.public_bytes(serialization.Encoding.DER)
    return {"serverPem": pem(certificate) + key_pem,
            "pin": base64.b64encode(hashlib.sha256(der).digest()).decode()}


def new_key():
    return ec.generate_private_key(ec.SECP256R1())


def spare_pin():
    return base64.b64encode(os.urandom(32)).decode()


def make_build_trust(folder):
    # Lasting certificates of a build tree: ten years, made once at configure time.
    days = 3650
    root_key = new_key()
    root = make("Brimlode Loopback Root", None, name("Brimlode Loopback Root"), root_key, root_key,
                True, days)
    key = new_key()
    leaf = server_entry(make("localhost", "localhost", root.subject, root_key, key, False, days),
                        key)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "localhost.pem"), "w") as out:
        out.write(leaf["serverPem"])
    with open(os.path.join(folder, "pins.txt"), "w") as out:
        out.write("\n".join([leaf["pin"], spare_pin(), spare_pin()]) + "\n")
    # The root last: its presence says the folder is whole.
    with open(os.path.join(folder, "root.pem"), "w") as out:
        out.write(pem(root))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--into":
        make_build_trust(sys.argv[2])
        return
    root_key = new_key()
    root = make("Brimlode Test Root", None, name("Brimlode Test Root"), root_key, root_key, True)
    unknown_key = new_key()
    unknown = make("Unknown Test Root", None, name("Unknown Test Root"), unknown_key,
                   unknown_key, True)

    answer = {"root": pem(root), "unknownRoot": pem(unknown)}
    key = new_key()
    answer["rootLeaf"] = server_entry(
        make("localhost", "localhost", root.subject, root_key, key, False), key)
    key = new_key()
    answer["selfSigned"] = server_entry(
        make("localhost", "localhost", name("localhost"), key, key, False), key)
    key = new_key()
    answer["otherNameLeaf"] = server_entry(
        make("other.invalid", "other.invalid", root.subject, root_key, key, False), key)
    key = new_key()
    answer["unknownRootLeaf"] = server_entry(
        make("localhost", "localhost", unknown.subject, unknown_key, key, False), key)
    json.dump(answer, sys.stdout)


if __name__ == "__main__":
    main()
