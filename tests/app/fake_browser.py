"""The desktop's browser in tests of the running program: follows an address's https redirects
(trusting only the given root) and hands the first address that is not https, the program's own
link from the maker's relay page, to `gio open`, as a browser does with a link of another scheme.

Usage: fake_browser.py <root PEM file> <log file> <address>
Every address it visits and the link it hands on go to the log file, one a line.
"""

import http.client
import ssl
import subprocess
import sys
import urllib.parse


def main():
    root, log_path, address = sys.argv[1:4]
    context = ssl.create_default_context(cafile=root)
    with open(log_path, "a") as log:
        for _ in range(10):
            log.write(address + "\n")
            log.flush()
            parts = urllib.parse.urlsplit(address)
            if parts.scheme != "https":
                sys.exit(subprocess.call(["gio", "open", address]))
            connection = http.client.HTTPSConnection(parts.hostname, parts.port, context=context,
                                                     timeout=10)
            target = parts.path + ("?" + parts.query if parts.query else "")
            connection.request("GET", target)
            response = connection.getresponse()
            location = response.getheader("Location")
            connection.close()
            if response.status not in (301, 302, 303, 307, 308) or location is None:
                log.write("ended on status %d\n" % response.status)
                sys.exit(1)
            address = urllib.parse.urljoin(address, location)
    sys.exit(1)


if __name__ == "__main__":
    main()
