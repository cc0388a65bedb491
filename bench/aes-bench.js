// Peer of "bench_common aes": Node's own AES-128-ECB (PKCS#7) and Base64 of
// the same text, the same number of times.
//   node aes-bench.js <bytes> <iterations> [rounds] [key]
'use strict';
const crypto = require('crypto');

const [bytes, iterations, rounds = 3, key = 'kestavon-testkey'] = process.argv.slice(2);
const n = Number(bytes), count = Number(iterations), nRounds = Number(rounds);

const text = Buffer.alloc(n);
for (let i = 0; i < n; i++) text[i] = 97 + ((i * 7) % 26);

let best = Infinity, out = '';
const times = [];
for (let r = 0; r < nRounds; r++) {
    const t0 = process.hrtime.bigint();
    for (let i = 0; i < count; i++) {
        const c = crypto.createCipheriv('aes-128-ecb', key, null);
        out = Buffer.concat([c.update(text), c.final()]).toString('base64');
    }
    const t = Number(process.hrtime.bigint() - t0) / 1e9;
    times.push(t);
    if (t < best) best = t;
}
console.log(`RESULT aes ${best.toFixed(6)} ${out.length}:${out.slice(0, 32)}:${out.slice(-8)}`);
console.log(`ROUNDS aes ${times.map((t) => t.toFixed(6)).join(' ')}`);
