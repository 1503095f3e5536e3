// Starts s3rver on a free loopback port with one bucket and prints "port <n>" once it listens.
// Usage: node s3rver.js DATA_FOLDER BUCKET
'use strict';
const S3rver = require('s3rver');

const [directory, bucket] = process.argv.slice(2);
const server = new S3rver({
  address: '127.0.0.1',
  port: 0,
  silent: true,
  directory,
  configureBuckets: [{ name: bucket }],
});
server.run().then(
  (address) => {
    process.stdout.write(`port ${address.port}\n`);
  },
  (error) => {
    process.stderr.write(`s3rver: ${error.message}\n`);
    process.exit(1);
  },
);
process.on('SIGTERM', () => server.close().then(() => process.exit(0)));
