'use strict';
// Small generated pictures and sounds, so the demo needs no files of its own.

const zlib = require('zlib');

const CRC_TABLE = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) {
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        }
        t[n] = c >>> 0;
    }
    return t;
})();

function crc32(buf) {
    let c = 0xffffffff;
    for (const b of buf) {
        c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
    }
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
}

// An RGB PNG: a card of the given colour with a darker frame and a few text-like bars.
function makePng(width, height, [r, g, b]) {
    const raw = Buffer.alloc((width * 3 + 1) * height);
    for (let y = 0; y < height; y++) {
        const row = y * (width * 3 + 1);
        raw[row] = 0;
        for (let x = 0; x < width; x++) {
            const frame = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            const bar = !frame && x > width * 0.35 && x < width * 0.9 && Math.floor(y / (height / 8)) % 2 === 1 &&
                y % Math.max(1, Math.floor(height / 8)) > 2;
            const photo = !frame && x > width * 0.06 && x < width * 0.3 && y > height * 0.2 && y < height * 0.8;
            const k = frame ? 0.55 : bar ? 0.75 : photo ? 0.85 : 1;
            const p = row + 1 + x * 3;
            raw[p] = Math.round(r * k);
            raw[p + 1] = Math.round(g * k);
            raw[p + 2] = Math.round(b * k);
        }
    }
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(width, 0);
    ihdr.writeUInt32BE(height, 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', ihdr),
        chunk('IDAT', zlib.deflateSync(raw)),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

// An AMR-NB file of silence: the magic line, then 4.75 kbit/s frames of 20 ms each.
function makeAmr(seconds) {
    const frames = Math.max(1, Math.round(seconds * 50));
    const out = Buffer.alloc(6 + frames * 13);
    out.write('#!AMR\n', 0, 'latin1');
    for (let i = 0; i < frames; i++) {
        out[6 + i * 13] = 0x04;
    }
    return out;
}

// A stand-in for the full installer: a file that starts like an executable and says what it is.
function makeInstaller() {
    const text = Buffer.from('Kestavon placeholder installer of the stand-in platform service.\r\n', 'latin1');
    const out = Buffer.alloc(4096);
    out.write('MZ', 0, 'latin1');
    text.copy(out, 64);
    return out;
}

module.exports = { makePng, makeAmr, makeInstaller, crc32 };
