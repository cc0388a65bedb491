'use strict';
// The service areas: every lib/services/*.js module adds what its part of the platform
// needs, so that areas grow side by side without touching one shared table.
//
// A module exports any of:
//   routes:  [[path, { method, auth, data, handler }], ...]   (REST endpoints; a path may
//            appear once per method)
//   control: { 'POST /__control/name': (platform, data, url) => ({ status, json }) }
//   web:     (method, url, platform) => reply | null          (pages and files of the web
//            and picture hosts: { status, type, body })
//   init:    (platform, options) => void                       (state of its own)
// Handlers get { data, auth, accounts, feed, state, host, ip, query, platform } and answer
// { status, json } or { status, raw, type } for a body that is not JSON.

const fs = require('fs');
const path = require('path');

const DIR = path.join(__dirname, 'services');

function addRoute(table, pathName, route, origin) {
    const list = table.get(pathName) || [];
    if (list.some((r) => r.method === route.method)) {
        throw new Error(`${origin}: ${route.method} ${pathName} is defined twice`);
    }
    list.push(route);
    table.set(pathName, list);
}

function loadServices(platform, options, baseRoutes) {
    const routes = new Map();
    for (const [p, route] of baseRoutes) {
        addRoute(routes, p, route, 'routes.js');
    }
    const control = new Map();
    const webs = [];
    const files = fs.existsSync(DIR) ? fs.readdirSync(DIR).filter((f) => f.endsWith('.js')).sort() : [];
    for (const f of files) {
        const mod = require(path.join(DIR, f));
        if (typeof mod.init === 'function') {
            mod.init(platform, options);
        }
        for (const [p, route] of mod.routes || []) {
            addRoute(routes, p, route, f);
        }
        for (const [k, fn] of Object.entries(mod.control || {})) {
            if (control.has(k)) {
                throw new Error(`${f}: control ${k} is defined twice`);
            }
            control.set(k, fn);
        }
        if (typeof mod.web === 'function') {
            webs.push(mod.web);
        }
    }
    return {
        routes,
        control,
        web(method, url) {
            for (const w of webs) {
                const r = w(method, url, platform);
                if (r) {
                    return r;
                }
            }
            return null;
        },
    };
}

module.exports = { loadServices };
