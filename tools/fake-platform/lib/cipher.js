'use strict';
// AES-128-ECB with PKCS#7 padding, standard Base64: the platform's request cipher.

const crypto = require('crypto');

const DEFAULT_KEY = 'kestavon-testkey';
const BASE64_RE = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function checkKey(key) {
    if (typeof key !== 'string' || Buffer.byteLength(key, 'latin1') !== 16 || /[^\x20-\x7e]/.test(key)) {
        throw new Error('the key must be 16 ASCII characters');
    }
    return Buffer.from(key, 'latin1');
}

function encryptBytes(key, plain) {
    const cipher = crypto.createCipheriv('aes-128-ecb', checkKey(key), null);
    return Buffer.concat([cipher.update(plain), cipher.final()]);
}

// Base64 cipher text of a UTF-8 text (or of raw bytes).
function encrypt(key, text) {
    const plain = Buffer.isBuffer(text) ? text : Buffer.from(String(text), 'utf8');
    return encryptBytes(key, plain).toString('base64');
}

// Returns the plain bytes, or null when the text is not Base64 of whole blocks with valid padding.
function decryptToBuffer(key, b64) {
    if (typeof b64 !== 'string' || b64.length === 0 || !BASE64_RE.test(b64)) {
        return null;
    }
    const data = Buffer.from(b64, 'base64');
    if (data.length === 0 || data.length % 16 !== 0) {
        return null;
    }
    try {
        const decipher = crypto.createDecipheriv('aes-128-ecb', checkKey(key), null);
        return Buffer.concat([decipher.update(data), decipher.final()]);
    } catch (e) {
        return null;
    }
}

// { ok, value }: ok is false when the cipher text does not decrypt to a JSON document.
function decryptJson(key, b64) {
    const plain = decryptToBuffer(key, b64);
    if (plain === null) {
        return { ok: false, value: null };
    }
    let text;
    try {
        text = new TextDecoder('utf-8', { fatal: true }).decode(plain);
    } catch (e) {
        return { ok: false, value: null };
    }
    try {
        return { ok: true, value: JSON.parse(text) };
    } catch (e) {
        return { ok: false, value: null };
    }
}

// A POST/PUT body is the Base64 text as a JSON string literal.
function unwrapBody(body) {
    const trimmed = body.trim();
    if (trimmed.length < 2 || trimmed[0] !== '"' || trimmed[trimmed.length - 1] !== '"') {
        return null;
    }
    try {
        const value = JSON.parse(trimmed);
        return typeof value === 'string' ? value : null;
    } catch (e) {
        return null;
    }
}

function md5Hex(buf) {
    return crypto.createHash('md5').update(buf).digest('hex');
}

module.exports = {
    DEFAULT_KEY,
    checkKey,
    encrypt,
    decryptToBuffer,
    decryptJson,
    unwrapBody,
    md5Hex,
};
