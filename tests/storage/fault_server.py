#!/usr/bin/env python3
"""A loopback HTTP server that answers storage requests with the faults the storage tests need.

Prints "port <n>" once it listens on a free port of 127.0.0.1. The first path segment (the
bucket of a path-style request) picks the answer:
  /status500/<key>  500 with an S3 error document (InternalError)
  /status403/<key>  403 AccessDenied
  /status404/<key>  404 NoSuchKey
  /cut/<key>        announces 100000 bytes, sends 1000, closes the connection
  /stall/<key>      announces 1000 bytes, then sends nothing
  anything else     200, the request as JSON: method, raw path, headers, body as hex (also
                    appended as a line to the --log file)
A POST to / with an X-Amz-Target header plays the identity service: GetId and
GetCredentialsForIdentity for the pool "ap-northeast-1:test-pool"; any other pool is not found.
Every wait is bounded, and the server ends by itself after --lifetime seconds.
"""
import argparse
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG = ""
POOL = "ap-northeast-1:test-pool"
IDENTITY = "ap-northeast-1:0000-identity"
KEYS = {
    "AccessKeyId": "ASIATESTPOOLKEY",
    "SecretKey": "pool-secret-never-logged",
    "SessionToken": "pool-token-never-logged",
    "Expiration": time.time() + 3600,
}


def s3_error(code, message):
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>%s</Code><Message>%s"
            "</Message></Error>" % (code, message)).encode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def answer(self, status, payload, content_type="application/xml"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def handle_request(self):
        body = self.body()
        mode = self.path.lstrip("/").split("/", 1)[0]
        if mode == "status500":
            self.answer(500, s3_error("InternalError", "We encountered an internal error."))
        elif mode == "status403":
            self.answer(403, s3_error("AccessDenied", "Access Denied"))
        elif mode == "status404":
            self.answer(404, s3_error("NoSuchKey", "The specified key does not exist."))
        elif mode == "cut":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.wfile.flush()
            self.close_connection = True
        elif mode == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.flush()
            time.sleep(20)
            self.close_connection = True
        else:
            echo = {
                "method": self.command,
                "path": self.path,
                "headers": [[k.lower(), v] for k, v in self.headers.items()],
                "body": body.hex(),
            }
            text = json.dumps(echo)
            if LOG:
                with open(LOG, "a", encoding="utf-8") as log:
                    log.write(text + "\n")
            self.answer(200, text.encode(), "application/json")

    def identity(self):
        target = self.headers.get("X-Amz-Target", "")
        request = json.loads(self.body() or b"{}")
        if target.endswith(".GetId"):
            if request.get("IdentityPoolId") != POOL:
                error = {"__type": "ResourceNotFoundException",
                         "message": "IdentityPool '%s' not found." % request.get("IdentityPoolId")}
                self.answer(400, json.dumps(error).encode(), "application/x-amz-json-1.1")
                return
            answer = {"IdentityId": IDENTITY}
        elif target.endswith(".GetCredentialsForIdentity") and request.get("IdentityId") == IDENTITY:
            answer = {"IdentityId": IDENTITY, "Credentials": KEYS}
        else:
            self.answer(400, json.dumps({"__type": "InvalidParameterException"}).encode(),
                        "application/x-amz-json-1.1")
            return
        self.answer(200, json.dumps(answer).encode(), "application/x-amz-json-1.1")

    def do_GET(self):
        self.handle_request()

    def do_PUT(self):
        self.handle_request()

    def do_POST(self):
        if self.path == "/" and "X-Amz-Target" in self.headers:
            self.identity()
        else:
            self.handle_request()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--log", default="")
    args = parser.parse_args()
    global LOG
    LOG = args.log
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Timer(args.lifetime, server.shutdown).start()
    print("port %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
