#!/usr/bin/env python3
"""Signs requests with botocore's own Signature Version 4 signer, for comparison.

Usage: botocore_sign.py CASES REQUESTS
CASES is a JSON list of what each request was meant to be: endpoint, bucket, raw key (UTF-8),
signing time, region and keys. REQUESTS holds one JSON line per request as the server received
it (method, raw path, headers, body as hex), in the same order. Prints one JSON line per case
with what arrived (path, Authorization, x-amz-content-sha256) beside what botocore makes of the
same request: the path its S3 client would send, the body's hash, and its signature and
signed-header list over the headers our request signed.
"""
import hashlib
import json
import sys
from urllib.parse import quote

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials


def sign(item, arrived):
    body = bytes.fromhex(arrived["body"])
    path = "/" + item["bucket"] + "/" + quote(item["key"], safe="/~")
    received = {}
    for name, value in arrived["headers"]:
        received.setdefault(name, value)
    authorization = received.get("authorization", "")
    signed = authorization.split("SignedHeaders=")[-1].split(",")[0].split(";")
    headers = {name: received[name] for name in signed if name in received}
    request = AWSRequest(method=arrived["method"], url=item["endpoint"] + path, headers=headers,
                         data=body)
    request.context["timestamp"] = item["amzDate"]
    credentials = Credentials(item["accessKey"], item["secretKey"], item.get("token") or None)
    auth = S3SigV4Auth(credentials, "s3", item["region"])
    canonical = auth.canonical_request(request)
    signature = auth.signature(auth.string_to_sign(request, canonical), request)
    return {
        "arrivedPath": arrived["path"],
        "arrivedAuthorization": authorization,
        "arrivedPayloadHash": received.get("x-amz-content-sha256", ""),
        "path": path,
        "payloadHash": hashlib.sha256(body).hexdigest(),
        "signature": signature,
        "signedHeaders": auth.signed_headers(auth.headers_to_sign(request)),
    }


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        items = json.load(source)
    with open(sys.argv[2], encoding="utf-8") as source:
        arrived = [json.loads(line) for line in source if line.strip()]
    if len(arrived) != len(items):
        sys.exit("%d cases but %d requests arrived" % (len(items), len(arrived)))
    for item, request in zip(items, arrived):
        print(json.dumps(sign(item, request)))


if __name__ == "__main__":
    main()
