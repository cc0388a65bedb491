'use strict';
// The platform's web host (update manifest and files, installer, voice recordings, pages)
// and picture host. None of these paths needs a session.

const fs = require('fs');
const path = require('path');
const cipher = require('./cipher');
const { makePng, makeAmr, makeInstaller } = require('./images');

const DEFAULT_VERSIONS = { MainVersion: '1.41', MainMinimumVersion: '1.00', UpgradeVersion: '1.0' };
const FLAG_NAMES = ['bCoreFile', 'bRestart', 'bBeRun', 'bBeDel'];
const OCTET = 'application/octet-stream';
const HTML = 'text/html; charset=utf-8';
const JSON_TYPE = 'application/json; charset=utf-8';

function listFiles(dir) {
    const out = [];
    const walk = (abs, rel) => {
        for (const ent of fs.readdirSync(abs, { withFileTypes: true })) {
            const a = path.join(abs, ent.name);
            const r = rel ? `${rel}/${ent.name}` : ent.name;
            if (ent.isDirectory()) {
                walk(a, r);
            } else if (ent.isFile()) {
                out.push(r);
            }
        }
    };
    walk(dir, '');
    return out.sort();
}

function readFlags(file) {
    if (!file) {
        return {};
    }
    let text;
    try {
        text = fs.readFileSync(file, 'utf8');
    } catch (e) {
        return {};
    }
    const value = JSON.parse(text);
    return value && typeof value === 'object' && !Array.isArray(value) ? value : {};
}

const toBackslash = (p) => p.replace(/\//g, '\\');

// The manifest of the folder as it is now: every file with its encrypted digest, the flags
// of the side file, and the deletions it lists.
function buildManifest({ dir, flagsFile, key }) {
    const flagsPath = flagsFile || (dir ? path.join(dir, '..', 'upgrade-flags.json') : null);
    const flags = readFlags(flagsPath);
    const versions = { ...DEFAULT_VERSIONS };
    if (flags.versions && typeof flags.versions === 'object') {
        for (const k of Object.keys(DEFAULT_VERSIONS)) {
            if (typeof flags.versions[k] === 'string') {
                versions[k] = flags.versions[k];
            }
        }
    }
    const fileFlags = new Map();
    for (const [rel, f] of Object.entries(flags)) {
        if (rel !== 'versions' && f && typeof f === 'object') {
            fileFlags.set(toBackslash(rel), f);
        }
    }
    const entries = new Map();
    if (dir) {
        for (const rel of listFiles(dir)) {
            const digest = cipher.md5Hex(fs.readFileSync(path.join(dir, ...rel.split('/'))));
            entries.set(toBackslash(rel), cipher.encrypt(key, digest));
        }
    }
    for (const [rel, f] of fileFlags) {
        if (f.bBeDel && !entries.has(rel)) {
            entries.set(rel, '');
        }
    }
    const FileList = [...entries.keys()].sort().map((rel) => {
        const f = fileFlags.get(rel) || {};
        const entry = { FileRelativePath: rel, FileMD5: entries.get(rel) };
        for (const name of FLAG_NAMES) {
            entry[name] = Boolean(f[name]);
        }
        return entry;
    });
    return { ...versions, FileList };
}

// The file under root named by the URL path segments, or null when it is not a plain file there.
function fileUnder(root, segments) {
    if (!root || segments.length === 0) {
        return null;
    }
    const parts = [];
    for (const seg of segments) {
        let s;
        try {
            s = decodeURIComponent(seg);
        } catch (e) {
            return null;
        }
        if (s === '' || s === '.' || s === '..' || /[\\/\0:]/.test(s)) {
            return null;
        }
        parts.push(s);
    }
    const file = path.join(root, ...parts);
    try {
        const real = fs.realpathSync(file);
        const realRoot = fs.realpathSync(root);
        if (!real.startsWith(realRoot + path.sep) || !fs.statSync(real).isFile()) {
            return null;
        }
        return fs.readFileSync(real);
    } catch (e) {
        return null;
    }
}

function page(title, body) {
    return `<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>${title}</title></head>` +
        `<body><h1>${title}</h1>${body}</body></html>\n`;
}

const AD_PAGES = {
    1: ['物流Vantrel 新版上线', '<p>新版信息大厅刷新更快，抢单一键完成。</p>'],
    2: ['货运险限时优惠', '<p>在线投保，最高保额500万元，保费低至千分之一。</p>'],
    3: ['每日Vcoin红包', '<p>认证会员登录即可领取每日红包。</p>'],
};

class WebHost {
    constructor({ key, upgradeDir, upgradeFlags, pictureDir, soundDir, voiceDuration }) {
        this.key = key;
        this.upgradeDir = upgradeDir || null;
        this.upgradeFlags = upgradeFlags || null;
        this.pictureDir = pictureDir || null;
        this.soundDir = soundDir || null;
        this.voiceDuration = voiceDuration || (() => 0);
        this.installer = makeInstaller();
    }

    // { status, type, body (Buffer) } for a path this host serves, or null.
    handle(method, pathname) {
        if (method !== 'GET') {
            return null;
        }
        const segs = pathname.split('/').slice(1);
        if (pathname === '/pc/upgrade/upgrade.json') {
            const manifest = buildManifest({ dir: this.upgradeDir, flagsFile: this.upgradeFlags, key: this.key });
            return { status: 200, type: JSON_TYPE, body: Buffer.from(JSON.stringify(manifest), 'utf8') };
        }
        if (pathname === '/pc/upgrade/Kestavon.exe') {
            return { status: 200, type: OCTET, body: this.installer };
        }
        if (segs[0] === 'pc' && segs[1] === 'upgrade' && segs[2] === 'Kestavon' && segs.length > 3) {
            return this.binary(fileUnder(this.upgradeDir, segs.slice(3)));
        }
        if (segs[0] === 'soundrecord' && segs.length === 2) {
            const found = fileUnder(this.soundDir, segs.slice(1));
            if (found) {
                return this.binary(found);
            }
            const seconds = this.voiceDuration(decodeURIComponentSafe(segs[1]));
            return seconds > 0 ? this.binary(makeAmr(seconds)) : null;
        }
        if (pathname === '/terms.htm') {
            return this.html(page('货物运输保险条款', '<p>本条款适用于通过物流Vantrel投保的国内公路货物运输保险。</p>'));
        }
        if (pathname === '/insurance_note.htm') {
            return this.html(page('投保须知', '<p>请如实填写货物名称、数量与保险金额，保险金额最高500万元。</p>'));
        }
        const ad = /^\/ad\/(\d+)\.(htm|png)$/.exec(pathname);
        if (ad && AD_PAGES[ad[1]]) {
            if (ad[2] === 'png') {
                return this.binary(makePng(300, 60, [42, 167, 212]));
            }
            return this.html(page(...AD_PAGES[ad[1]]));
        }
        return this.picture(segs);
    }

    picture(segs) {
        const found = fileUnder(this.pictureDir, segs) ||
            (segs[0] === 'cert' && segs.length === 2 ? fileUnder(this.pictureDir, segs.slice(1)) : null);
        if (found) {
            return this.binary(found);
        }
        if (segs[0] === 'cert' && segs.length === 2) {
            const m = /^\d+_([12])(_min)?\.png$/.exec(segs[1]);
            if (m) {
                const size = m[2] ? [120, 76] : [480, 302];
                return this.binary(makePng(size[0], size[1], m[1] === '1' ? [214, 226, 240] : [236, 222, 200]));
            }
            if (segs[1] === 'no_pic.jpg') {
                return this.binary(makePng(160, 120, [200, 200, 200]));
            }
        }
        return null;
    }

    binary(buf) {
        return buf ? { status: 200, type: OCTET, body: buf } : null;
    }

    html(text) {
        return { status: 200, type: HTML, body: Buffer.from(text, 'utf8') };
    }
}

function decodeURIComponentSafe(s) {
    try {
        return decodeURIComponent(s);
    } catch (e) {
        return s;
    }
}

module.exports = { WebHost, buildManifest, DEFAULT_VERSIONS };
