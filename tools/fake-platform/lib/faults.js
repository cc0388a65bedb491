'use strict';
// Faults injected by tests: each applies to the next `count` matching requests, then expires.

const KINDS = new Set(['status', 'delay', 'malformed', 'truncate', 'chunked', 'reset', 'drop', 'wrongtype',
    'wrongbytes', 'null', 'encoding', 'trickle', 'late']);
// Content codings the `encoding` fault can apply; any other name labels the body unchanged.
const CODINGS = new Set(['gzip', 'deflate', 'deflate-raw', 'br']);

const DEFAULT_DELAY_MS = 40000;
const DEFAULT_TRICKLE_MS = 1000;
const MALFORMED_BODY = '{"count":3,"items":[{';

class Faults {
    constructor() {
        this.pending = [];
        this.nextId = 1;
    }

    // Returns the stored fault, or a text saying what is wrong with the definition.
    add(def) {
        if (!def || typeof def !== 'object' || Array.isArray(def)) {
            return 'fault must be an object';
        }
        if (!KINDS.has(def.kind)) {
            return `unknown kind ${JSON.stringify(def.kind)}`;
        }
        const count = def.count === undefined ? 1 : def.count;
        if (!Number.isInteger(count) || count < 1) {
            return 'count must be a positive integer';
        }
        if (def.path !== undefined && typeof def.path !== 'string') {
            return 'path must be a text';
        }
        if (def.kind === 'status' && !(Number.isInteger(def.status) && def.status >= 100 && def.status <= 599)) {
            return 'status needs a numeric "status"';
        }
        if (def.kind === 'truncate' && def.status !== undefined && def.status !== 400) {
            return 'truncate takes "status" 400 (a refusal cut short)';
        }
        if (def.challenge !== undefined && !(def.kind === 'status' && typeof def.challenge === 'string')) {
            return 'challenge is a text of a status fault';
        }
        if (def.serve !== undefined && !(def.kind === 'status' && typeof def.serve === 'boolean')) {
            return 'serve is a boolean of a status fault';
        }
        if (def.kind === 'null' && def.status !== undefined && def.status !== 200 && def.status !== 400) {
            return 'null takes "status" 200 or 400';
        }
        if ((def.kind === 'delay' || def.kind === 'trickle' || def.kind === 'late' || def.serve) && def.ms !== undefined &&
            !(Number.isFinite(def.ms) && def.ms >= 0)) {
            return 'ms must be a number';
        }
        if (def.kind === 'encoding' && !(typeof def.coding === 'string' && def.coding.length > 0)) {
            return 'encoding needs a "coding" text';
        }
        if (def.kind === 'trickle' && def.bytes !== undefined && !(Number.isInteger(def.bytes) && def.bytes >= 1)) {
            return 'bytes must be a positive integer';
        }
        const fault = { ...def, id: this.nextId++, count, path: def.path || '' };
        if ((fault.kind === 'delay' || fault.kind === 'late') && fault.ms === undefined) {
            fault.ms = DEFAULT_DELAY_MS;
        }
        if (fault.kind === 'trickle') {
            fault.ms = fault.ms === undefined ? DEFAULT_TRICKLE_MS : fault.ms;
            fault.bytes = fault.bytes || 1;
        }
        this.pending.push(fault);
        return fault;
    }

    // The first pending fault whose path prefix matches, with one use taken from it.
    take(path) {
        const i = this.pending.findIndex((f) => path.startsWith(f.path));
        if (i < 0) {
            return null;
        }
        const fault = this.pending[i];
        fault.count -= 1;
        if (fault.count <= 0) {
            this.pending.splice(i, 1);
        }
        return fault;
    }

    clear() {
        this.pending = [];
    }
}

// Valid JSON of the wrong shape. Variants: "array" (the first array member becomes a text;
// the default when there is one), "fields" (every member of the records gets a value of
// another type: texts become objects, numbers and booleans texts), "root" (an array instead
// of an object).
function wrongShape(value, variant) {
    const isObj = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
    const swap = (v) => {
        if (typeof v === 'string') {
            return { value: v };
        }
        if (typeof v === 'number' || typeof v === 'boolean') {
            return 'x' + String(v);
        }
        if (v === null) {
            return 0;
        }
        return 'x';
    };
    const swapRecord = (rec) => {
        const out = {};
        for (const [k, v] of Object.entries(rec)) {
            out[k] = Array.isArray(v) ? v.map((e) => (isObj(e) ? swapRecord(e) : swap(e))) : swap(v);
        }
        return out;
    };
    let v = variant;
    if (!v) {
        v = isObj(value) && Object.values(value).some(Array.isArray) ? 'array' : 'fields';
    }
    if (v === 'root' || !isObj(value)) {
        return Array.isArray(value) ? { items: 'x' } : [value];
    }
    if (v === 'array') {
        const out = { ...value };
        const key = Object.keys(out).find((k) => Array.isArray(out[k]));
        if (key !== undefined) {
            out[key] = 'not-an-array';
        }
        return out;
    }
    return swapRecord(value);
}

// Same length, every byte different.
function wrongBytes(buf) {
    const out = Buffer.alloc(buf.length);
    for (let i = 0; i < buf.length; i++) {
        out[i] = buf[i] ^ 0x5a;
    }
    return out;
}

// The body encoded as the `encoding` fault asks: { coding (the header's text), body }. "deflate" is
// a zlib stream, "deflate-raw" raw deflate data labelled "deflate", "gzip" and "br" as named; any
// other name (a coding the client cannot know) labels the unchanged bytes.
function encodeBody(body, coding) {
    const zlib = require('zlib');
    switch (coding) {
        case 'gzip':
            return { coding, body: zlib.gzipSync(body) };
        case 'deflate':
            return { coding, body: zlib.deflateSync(body) };
        case 'deflate-raw':
            return { coding: 'deflate', body: zlib.deflateRawSync(body) };
        case 'br':
            return { coding, body: zlib.brotliCompressSync(body) };
        default:
            return { coding, body };
    }
}

module.exports = { Faults, KINDS, CODINGS, DEFAULT_DELAY_MS, DEFAULT_TRICKLE_MS, MALFORMED_BODY, wrongShape,
    wrongBytes, encodeBody };
