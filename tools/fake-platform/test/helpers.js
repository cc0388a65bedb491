'use strict';
// Shared by the tests: start the service as a process, talk to it the way the client does.

const { spawn } = require('child_process');
const crypto = require('crypto');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const ENTRY = path.join(__dirname, '..');
const KEY = 'kestavon-testkey';
const DEMO = { phone: '13800138000', code: 1234, password: 'kv123456', userId: 10001 };

// Independent of the service's own cipher module on purpose.
function encrypt(text, key = KEY) {
    const c = crypto.createCipheriv('aes-128-ecb', Buffer.from(key, 'latin1'), null);
    return Buffer.concat([c.update(Buffer.from(text, 'utf8')), c.final()]).toString('base64');
}

function decrypt(b64, key = KEY) {
    const d = crypto.createDecipheriv('aes-128-ecb', Buffer.from(key, 'latin1'), null);
    return Buffer.concat([d.update(Buffer.from(b64, 'base64')), d.final()]).toString('utf8');
}

// The body of a POST: the cipher text as a JSON string literal.
const body = (value) => '"' + encrypt(typeof value === 'string' ? value : JSON.stringify(value)) + '"';

function startServer(args = []) {
    return new Promise((resolve, reject) => {
        const child = spawn(process.execPath, [ENTRY, '--port', '0', '--feed-interval-ms', '0', ...args],
            { stdio: ['ignore', 'pipe', 'pipe'] });
        let out = '';
        let err = '';
        child.stderr.on('data', (d) => { err += d; });
        child.stdout.on('data', (d) => {
            out += d;
            const nl = out.indexOf('\n');
            if (nl >= 0 && !child.port) {
                child.port = Number(out.slice(0, nl));
                child.firstLine = out.slice(0, nl);
                resolve(child);
            }
        });
        child.on('exit', (code) => {
            if (!child.port) {
                reject(new Error(`service exited ${code}: ${err}`));
            }
        });
        child.stop = () => new Promise((res) => {
            if (child.exitCode !== null) {
                res(child.exitCode);
                return;
            }
            child.once('exit', (code) => res(code));
            child.kill('SIGTERM');
        });
        child.stdoutText = () => out;
    });
}

// { status, headers, raw (bytes as received), body (inflated text) }
function request(port, method, urlPath, { data, headers = {} } = {}) {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: '127.0.0.1', port, method, path: urlPath, headers, agent: false }, (res) => {
            const parts = [];
            res.on('data', (d) => parts.push(d));
            res.on('end', () => {
                const raw = Buffer.concat(parts);
                const inflated = res.headers['content-encoding'] === 'gzip' ? zlib.gunzipSync(raw) : raw;
                resolve({ status: res.statusCode, headers: res.headers, raw, bytes: inflated, body: inflated.toString('utf8') });
            });
            res.on('error', reject);
        });
        req.on('error', reject);
        if (data !== undefined) {
            req.write(data);
        }
        req.end();
    });
}

const json = (r) => JSON.parse(r.body);

async function control(port, method, urlPath, value) {
    const r = await request(port, method, '/__control/' + urlPath,
        value === undefined ? {} : { data: JSON.stringify(value) });
    return json(r);
}

function authHeader(session) {
    return 'Basic ' + Buffer.from(`${session.user_id}:${session.token}`).toString('base64') + ' ';
}

async function login(port) {
    const r = await request(port, 'POST', '/auth/session', {
        data: body({ app_id: 2, app_version: '1.41', login_type: 1, phone: DEMO.phone, verify: DEMO.code, verify_type: 0 }),
    });
    if (r.status !== 200) {
        throw new Error(`login failed: ${r.status} ${r.body}`);
    }
    const session = json(r);
    return { session, headers: { Authorization: authHeader(session), 'Accept-Encoding': 'gzip, deflate, sdch' } };
}

module.exports = { KEY, DEMO, encrypt, decrypt, body, startServer, request, json, control, authHeader, login };
