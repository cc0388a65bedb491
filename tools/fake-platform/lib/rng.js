'use strict';
// Small seeded generator (mulberry32) so the demo data is the same for a given seed.

function createRng(seed) {
    let state = (Number(seed) >>> 0) || 0x9e3779b9;
    const next = () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    return {
        next,
        int(min, max) {
            return min + Math.floor(next() * (max - min + 1));
        },
        pick(list) {
            return list[Math.floor(next() * list.length)];
        },
        chance(p) {
            return next() < p;
        },
        digits(n) {
            let s = '';
            for (let i = 0; i < n; i++) {
                s += String(Math.floor(next() * 10));
            }
            return s;
        },
    };
}

module.exports = { createRng };
