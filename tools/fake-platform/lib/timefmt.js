'use strict';

const pad = (n, w = 2) => String(n).padStart(w, '0');

// "YYYY-MM-DD HH:MM:SS" in local time.
function stamp(ms) {
    const d = new Date(ms);
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ` +
        `${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

module.exports = { stamp };
