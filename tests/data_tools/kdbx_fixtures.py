"""Makes the KDBX files of the reader's tests with other programs and writes them base64-encoded.

stdin: {"kind": ..., "password": ...}. Kinds: "keepassxc-create" (an empty database of
keepassxc-cli db-create), "keepassxc-import", "keepassxc-import-customdata" and
"keepassxc-import-mapping" (keepassxc-cli import of the content set, the second with an entry's
CustomData, the third with untitled entries in the root group), "pykeepass" (pykeepass's
create_database with the content set), "pykeepass-chacha20-argon2id" (the same with the ChaCha20
cipher and Argon2id).
"""
import base64
import json
import os
import subprocess
import sys
import tempfile

request = json.load(sys.stdin)
kind = request["kind"]
password = request["password"]

PLAIN_NOTES = "Zeile 1\nZeile 2"
OTP = "otpauth://totp/Forum:anna?secret=JBSWY3DPEHPK3PXP&period=30&digits=6"
CREATED = "2020-01-02T03:04:05Z"


def keepass_xml(custom_data, mapping):
    extra = "<CustomData><Item><Key>k</Key><Value>v</Value></Item></CustomData>" if custom_data else ""
    def string(key, value, protect=False):
        flag = ' ProtectInMemory="True"' if protect else ""
        value = value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        return f"<String><Key>{key}</Key><Value{flag}>{value}</Value></String>"
    def times(created=CREATED, modified="2021-03-04T05:06:07Z"):
        return (f"<Times><CreationTime>{created}</CreationTime>"
                f"<LastModificationTime>{modified}</LastModificationTime></Times>")
    forum = ("<Entry><UUID>AAAAAAAAAAAAAAAAAAAAEQ==</UUID>" + times() +
             string("Title", "Forum") + string("UserName", "anna") +
             string("Password", "päss wörd <&>", True) + string("URL", "https://forum.example") +
             string("Notes", PLAIN_NOTES) + string("PIN-Code", "1234", True) +
             string("Farbe", "blau") + string("otp", OTP) + extra + "</Entry>")
    history = ("<Entry><UUID>AAAAAAAAAAAAAAAAAAAAEg==</UUID>" + times() +
               string("Title", "Mail") + string("UserName", "bob") +
               string("Password", "neu", True) +
               "<History><Entry><UUID>AAAAAAAAAAAAAAAAAAAAEg==</UUID>" + times() +
               string("Title", "Mail alt") + string("Password", "alt", True) +
               "</Entry></History></Entry>"
               "<Entry><UUID>AAAAAAAAAAAAAAAAAAAAEw==</UUID>" + times() +
               string("Title", "Nach der Historie") + string("Password", "danach", True) +
               string("Geheimnis", "s3", True) + "</Entry>")
    recycled = ("<Entry><UUID>AAAAAAAAAAAAAAAAAAAAFA==</UUID>" + times() +
                string("Title", "Gelöscht") + string("Password", "weg", True) + "</Entry>")
    # Without a title: a URL and a password, a password alone (with an empty field and a legacy
    # TOTP pair), and notes alone.
    untitled = ("<Entry><UUID>AAAAAAAAAAAAAAAAAAAAFQ==</UUID>" + times() +
                string("URL", "https://nur-url.example") + string("Password", "u1", True) +
                "</Entry>"
                "<Entry><UUID>AAAAAAAAAAAAAAAAAAAAFg==</UUID>" + times() +
                string("UserName", "") + string("Password", "p1", True) + string("Leer", "") +
                string("TOTP Seed", "GEZD GNBV") + string("TOTP Settings", "60;8") + "</Entry>"
                "<Entry><UUID>AAAAAAAAAAAAAAAAAAAAFw==</UUID>" + times() +
                string("Notes", "nur Notizen") + "</Entry>") if mapping else ""
    return ('<?xml version="1.0" encoding="utf-8" standalone="yes"?><KeePassFile><Meta>'
            "<Generator>test</Generator><RecycleBinEnabled>True</RecycleBinEnabled>"
            "<RecycleBinUUID>AAAAAAAAAAAAAAAAAAAABA==</RecycleBinUUID></Meta><Root>"
            "<Group><UUID>AAAAAAAAAAAAAAAAAAAAAQ==</UUID><Name>Root</Name>" + untitled +
            "<Group><UUID>AAAAAAAAAAAAAAAAAAAAAg==</UUID><Name>Internet</Name>" + forum +
            "<Group><UUID>AAAAAAAAAAAAAAAAAAAAAw==</UUID><Name>Mail</Name>" + history +
            "</Group></Group>"
            "<Group><UUID>AAAAAAAAAAAAAAAAAAAABA==</UUID><Name>Papierkorb</Name>" + recycled +
            "</Group></Group></Root></KeePassFile>")


def keepassxc(folder, args, answers):
    subprocess.run(["keepassxc-cli"] + args, input=answers, text=True, check=True,
                   capture_output=True)


def pykeepass_database(path, adjust):
    from pykeepass import create_database
    kp = create_database(path, password=password)
    if adjust:
        adjust(kp)
    root = kp.root_group
    root.name = "Root"
    internet = kp.add_group(root, "Internet")
    mail = kp.add_group(internet, "Mail")
    forum = kp.add_entry(internet, "Forum", "anna", "päss wörd <&>", url="https://forum.example",
                         notes=PLAIN_NOTES, otp=OTP)
    forum.set_custom_property("PIN-Code", "1234")
    forum.set_custom_property("Farbe", "blau")
    entry = kp.add_entry(mail, "Mail alt", "bob", "alt")
    entry.save_history()
    entry.title = "Mail"
    entry.password = "neu"
    after = kp.add_entry(mail, "Nach der Historie", "", "danach")
    after.set_custom_property("Geheimnis", "s3")
    recycled = kp.add_entry(root, "Gelöscht", "", "weg")
    kp.trash_entry(recycled)
    kp.recyclebin_group.name = "Papierkorb"
    for item in [forum, entry, after, recycled] + entry.history:
        item._element.find("Times/CreationTime").text = kp._encode_time(
            __import__("datetime").datetime(2020, 1, 2, 3, 4, 5,
                                            tzinfo=__import__("datetime").timezone.utc))
        for value in item._element.findall("String/Value"):
            key = value.getparent().find("Key").text
            if key in ("Password", "PIN-Code", "Geheimnis"):
                value.set("Protected", "True")
    kp.save()


def small_argon2(kp, uuid=None):
    params = kp.kdbx.header.value.dynamic_header.kdf_parameters.data.dict
    params["M"].value = 1024 * 1024
    params["I"].value = 2
    if uuid:
        params["$UUID"].value = uuid
    # The header is written again from its fields, not from the bytes it was read from.
    del kp.kdbx.header["data"]


with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "db.kdbx")
    answers = f"{password}\n{password}\n"
    if kind == "keepassxc-create":
        keepassxc(folder, ["db-create", "-q", "-p", "-t", "100", path], answers)
    elif kind.startswith("keepassxc-import"):
        source = os.path.join(folder, "in.xml")
        with open(source, "w", encoding="utf-8") as out:
            out.write(keepass_xml(kind.endswith("customdata"), kind.endswith("mapping")))
        keepassxc(folder, ["import", "-q", "-p", source, path], answers)
    elif kind == "pykeepass":
        pykeepass_database(path, small_argon2)
    elif kind == "pykeepass-chacha20-argon2id":
        def chacha(kp):
            header = kp.kdbx.header.value.dynamic_header
            header.cipher_id.data = "chacha20"
            header.encryption_iv.data = os.urandom(12)
            small_argon2(kp, bytes.fromhex("9e298b1956db4773b23dfc3ec6f0a1e6"))
        pykeepass_database(path, chacha)
    with open(path, "rb") as made:
        sys.stdout.write(base64.b64encode(made.read()).decode())
