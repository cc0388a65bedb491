'use strict';
// POST /__control/upgrade {"dir": DIR|null, "flags": FILE|null}: switches the web host's update
// folder and flags file while the service runs (tests give each scenario a folder of its own).
// The manifest is built from the folder on every request, so the switch applies at once.

const fs = require('fs');

const isText = (v) => typeof v === 'string' && v.length > 0;

function handleUpgradeControl(platform, data) {
    const reply = (status, value) => ({ status, body: Buffer.from(JSON.stringify(value), 'utf8') });
    if (!data || typeof data !== 'object' || Array.isArray(data)) {
        return reply(400, { error: 'body must be an object' });
    }
    for (const k of ['dir', 'flags']) {
        if (data[k] !== undefined && data[k] !== null && !isText(data[k])) {
            return reply(400, { error: `${k} must be a path or null` });
        }
    }
    if (isText(data.dir) && !(fs.existsSync(data.dir) && fs.statSync(data.dir).isDirectory())) {
        return reply(400, { error: `no folder ${data.dir}` });
    }
    platform.web.upgradeDir = isText(data.dir) ? data.dir : null;
    platform.web.upgradeFlags = isText(data.flags) ? data.flags : null;
    return reply(200, { dir: platform.web.upgradeDir, flags: platform.web.upgradeFlags });
}

module.exports = { handleUpgradeControl };
