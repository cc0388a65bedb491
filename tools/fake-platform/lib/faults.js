'use strict';
// Faults injected by tests: each applies to the next `count` matching requests, then expires.

const KINDS = new Set(['status', 'delay', 'malformed', 'truncate', 'chunked', 'reset', 'wrongtype',
    'wrongbytes', 'null']);

const DEFAULT_DELAY_MS = 40000;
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
        if (def.kind === 'delay' && def.ms !== undefined && !(Number.isFinite(def.ms) && def.ms >= 0)) {
            return 'ms must be a number';
        }
        const fault = { ...def, id: this.nextId++, count, path: def.path || '' };
        if (fault.kind === 'delay' && fault.ms === undefined) {
            fault.ms = DEFAULT_DELAY_MS;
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

module.exports = { Faults, KINDS, DEFAULT_DELAY_MS, MALFORMED_BODY, wrongShape, wrongBytes };
