"""Writes the CSV export of keepassxc-cli for a database made from the KeePass XML on stdin."""
import os
import subprocess
import sys
import tempfile

xml = sys.stdin.read()
with tempfile.TemporaryDirectory() as folder:
    source = os.path.join(folder, "in.xml")
    database = os.path.join(folder, "db.kdbx")
    with open(source, "w", encoding="utf-8") as out:
        out.write(xml)
    subprocess.run(["keepassxc-cli", "import", "-q", "-p", source, database],
                   input="geheim\ngeheim\n", text=True, check=True, capture_output=True)
    export = subprocess.run(["keepassxc-cli", "export", "-q", "-f", "csv", database],
                            input="geheim\n", text=True, check=True, capture_output=True)
    sys.stdout.write(export.stdout)
