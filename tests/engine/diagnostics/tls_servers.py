"""Local servers for the report and update tests; each prints its port, then serves
until it is killed.

  smtp CERT KEY OUTDIR   SMTP with STARTTLS required and AUTH LOGIN (account "reporter",
                         password "s3cret"); each message lands in OUTDIR as N.eml
  smtp-plain OUTDIR      SMTP offering no TLS at all
  https CERT KEY ROOT    HTTPS serving the files under ROOT
"""
import asyncio
import http.server
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Keep:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as out:
            out.write(("X-Envelope-From: %s\r\n" % envelope.mail_from).encode())
            out.write(envelope.original_content)
        os.rename(path + ".part", path)
        return "250 OK"


def check_login(server, session, envelope, mechanism, data):
    ok = mechanism == "LOGIN" and data.login == b"reporter" and data.password == b"s3cret"
    return AuthResult(success=ok, handled=False)


def tls_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def serve_smtp(handler, **options):
    port = free_port()
    controller = Controller(handler, hostname="127.0.0.1", port=port, **options)
    controller.start()
    print(port, flush=True)
    asyncio.run(asyncio.Event().wait())


def main():
    mode = sys.argv[1]
    if mode == "smtp":
        cert, key, folder = sys.argv[2:5]
        serve_smtp(Keep(folder), tls_context=tls_context(cert, key), require_starttls=True,
                   auth_required=True, auth_require_tls=True, authenticator=check_login)
    elif mode == "smtp-plain":
        serve_smtp(Keep(sys.argv[2]), auth_required=False, auth_require_tls=False)
    elif mode == "https":
        cert, key, root = sys.argv[2:5]
        handler = lambda *a: http.server.SimpleHTTPRequestHandler(*a, directory=root)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        server.socket = tls_context(cert, key).wrap_socket(server.socket, server_side=True)
        print(server.server_address[1], flush=True)
        server.serve_forever()


main()
