# The page's static server for scripts/web --serve: it answers on 127.0.0.1
# for the files the page's build writes, and for nothing else.
#   python3 scripts/page_server.py FOLDER PORT    (PORT 0: any free one)
# Prints the address to open, then serves until SIGINT or SIGTERM.
#
# It names no file by the request's words: a path is one of the page's
# names or it is not found, so that no "..", percent-encoding, backslash,
# absolute URL or NUL reaches the file system; a page file is read only
# where it resolves inside the folder (a symlink out of it is not found),
# and nothing is listed. Only a Host naming this server is answered, so
# that a site whose name is rebound to 127.0.0.1 cannot read the page
# through the visitor's browser.
import http.server
import os
import re
import signal
import sys

PAGE = {
    "/": ("index.html", "text/html; charset=utf-8"),
    "/index.html": ("index.html", "text/html; charset=utf-8"),
    "/tessavor.js": ("tessavor.js", "text/javascript"),
    # Its type, for compiling as it arrives.
    "/tessavor.wasm": ("tessavor.wasm", "application/wasm"),
    # The panel's markup, styles and script, loaded as it is first opened.
    "/panel.html": ("panel.html", "text/html; charset=utf-8"),
    "/panel.css": ("panel.css", "text/css; charset=utf-8"),
    "/panel.js": ("panel.js", "text/javascript"),
    # The link's script, loaded as a link is opened or first copied, or with the panel.
    "/link.js": ("link.js", "text/javascript"),
    # The pixel history's script, loaded as a frame is first frozen.
    "/history.js": ("history.js", "text/javascript"),
    # The frozen frame's tools, which history.js loads.
    "/tessavor_tools.js": ("tessavor_tools.js", "text/javascript"),
    "/tessavor_tools.wasm": ("tessavor_tools.wasm", "application/wasm"),
    # The panel's view of the program's source, and the source, loaded
    # when a frame is first frozen.
    "/source.js": ("source.js", "text/javascript"),
    "/source.json": ("source.json", "application/json"),
    # "Save this frame"'s script, loaded at its first press.
    "/save.js": ("save.js", "text/javascript"),
    # The page in another language, loaded as the visitor chooses one.
    "/words.js": ("words.js", "text/javascript"),
    "/words-en.json": ("words-en.json", "application/json"),
    "/words-pl.json": ("words-pl.json", "application/json"),
}


def page_policy(folder):
    """The policy the page's own meta tag holds, and what only a server can add."""
    try:
        with open(os.path.join(folder, "index.html"), encoding="utf-8") as page:
            found = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)"', page.read())
    except OSError:
        found = None
    return (found[1] + "; " if found else "") + "frame-ancestors 'none'"


def inside(folder, name):
    """The file's path once every link is followed, if that is a file in the folder."""
    path = os.path.realpath(os.path.join(folder, name))
    return path if os.path.dirname(path) == folder and os.path.isfile(path) else None


class PageHandler(http.server.BaseHTTPRequestHandler):
    folder = ""
    hosts = ()

    def answer(self, status, body=b"", kind="text/plain; charset=utf-8", head=False):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Content-Security-Policy", page_policy(self.folder))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def serve(self, head):
        if self.headers.get_all("Host", []) not in ([host] for host in self.hosts):
            return self.answer(400, b"unknown host\n", head=head)
        if not self.path.startswith("/"):
            return self.answer(400, b"bad path\n", head=head)
        target = PAGE.get(self.path.split("?", 1)[0])
        path = target and inside(self.folder, target[0])
        if path is None:
            return self.answer(404, b"not found\n", head=head)
        try:
            with open(path, "rb") as file:
                body = file.read()
        except OSError:
            return self.answer(404, b"not found\n", head=head)
        self.answer(200, body, target[1], head)

    def do_GET(self):
        self.serve(head=False)

    def do_HEAD(self):
        self.serve(head=True)

    def send_error(self, code, message=None, explain=None):
        # What http.server refuses itself (a bad request line, a method it
        # has no handler for), without its page of explanation.
        self.close_connection = True
        self.answer(code, f"{code}\n".encode())


def main():
    folder, port = os.path.realpath(sys.argv[1]), int(sys.argv[2])
    # Started in the background by another script, the server inherits
    # SIGINT ignored, where Python would not take it as Ctrl+C.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    PageHandler.folder = folder
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), PageHandler) as server:
        port = server.server_address[1]
        PageHandler.hosts = (f"127.0.0.1:{port}", f"localhost:{port}")
        print(f"http://127.0.0.1:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


main()
