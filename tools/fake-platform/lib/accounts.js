'use strict';
// Demo users and their sessions, profiles and advertisements.

const crypto = require('crypto');
const { stamp } = require('./timefmt');

const SMS_CODES = [1234, 123456];

function makeDemoUser() {
    return {
        user_id: 10001,
        phone: '13800138000',
        password: 'kv123456',
        user_name: '王建国',
        user_status: 1,
        user_type: 2,
        org_name: '北京顺达通物流有限公司',
        org_address: '北京市丰台区新发地物流园B区12号',
        org_lon: 116.384, org_lat: 39.815,
        is_official_user: false,
        id_card_no: '110106********3517',
        vcoin_count: 128,
        biz_scope: '#120000-270100#120000-370000#350000-230100#',
        biz_scope_names: '北京-广州,北京-上海,天津-济南',
        truck_length: '9.6米',
        truck_type: '高栏',
        truck_load: 18,
        rating: 4.8,
        praise_count: 236,
        vip_level: 2,
    };
}

class Accounts {
    constructor() {
        this.users = new Map();
        const demo = makeDemoUser();
        this.users.set(demo.phone, demo);
        this.sessions = new Map();
        this.nextSessionId = 50001;
        this.nextUserId = 10002;
    }

    isPhone(text) {
        return typeof text === 'string' && /^1\d{10}$/.test(text);
    }

    isSmsCode(n) {
        return SMS_CODES.includes(n);
    }

    // A phone seen for the first time with a valid SMS code becomes a new account without a password.
    userForSms(phone) {
        let user = this.users.get(phone);
        if (!user) {
            user = {
                user_id: this.nextUserId++,
                phone,
                password: '',
                user_name: '用户' + phone.slice(-4),
                user_status: 1,
                user_type: 1,
                org_name: '',
                org_address: '',
                org_lon: 0, org_lat: 0,
                is_official_user: false,
                id_card_no: '',
                vcoin_count: 0,
                biz_scope: '',
                biz_scope_names: '',
                truck_length: '',
                truck_type: '',
                truck_load: 0,
                rating: 0,
                praise_count: 0,
                vip_level: 0,
            };
            this.users.set(phone, user);
        }
        return user;
    }

    findUser(phone) {
        return this.users.get(phone) || null;
    }

    openSession(user, loginType, ip, now = Date.now()) {
        const session = {
            session_id: this.nextSessionId++,
            token: crypto.randomBytes(16).toString('hex'),
            user_id: user.user_id,
            phone: user.phone,
            user_name: user.user_name,
            user_status: user.user_status,
            user_type: user.user_type,
            org_name: user.org_name,
            login_ip: ip,
            login_time: stamp(now),
            is_logout: false,
            logout_time: '',
            logout_ip: '',
            login_type: loginType,
            IsLoginPass: user.password !== '',
            is_official_user: user.is_official_user,
            otp: crypto.randomBytes(4).toString('hex'),
        };
        this.sessions.set(session.token, { session, user });
        return session;
    }

    // The session named by "Basic B64(user_id:token)", or null.
    authenticate(header) {
        if (typeof header !== 'string') {
            return null;
        }
        const m = /^\s*Basic\s+([A-Za-z0-9+/]+={0,2})\s*$/i.exec(header);
        if (!m) {
            return null;
        }
        const text = Buffer.from(m[1], 'base64').toString('utf8');
        const colon = text.indexOf(':');
        if (colon <= 0) {
            return null;
        }
        const userId = text.slice(0, colon);
        const entry = this.sessions.get(text.slice(colon + 1));
        if (!entry || String(entry.session.user_id) !== userId) {
            return null;
        }
        return entry;
    }

    expireAll() {
        this.sessions.clear();
    }

    profile(user, token, host) {
        const base = `http://${host}`;
        const hasCert = user.id_card_no !== '';
        return {
            user_id: user.user_id,
            token,
            phone: user.phone,
            is_bind: hasCert,
            user_name: user.user_name,
            user_type: user.user_type,
            user_status: user.user_status,
            org_name: user.org_name,
            org_lon: user.org_lon,
            org_lat: user.org_lat,
            org_address: user.org_address,
            truck_length: user.truck_length,
            truck_type: user.truck_type,
            truck_load: user.truck_load,
            biz_scope_names: user.biz_scope_names,
            biz_scope_incity: false,
            biz_scope: user.biz_scope,
            order_count_today: hasCert ? 6 : 0,
            bid_count_today: hasCert ? 3 : 0,
            task_count: hasCert ? 2 : 0,
            rating: user.rating,
            vcoin_count: user.vcoin_count,
            notify_status: 1,
            certimg1: hasCert ? `${base}/cert/${user.user_id}_1.png` : '',
            certimg2: hasCert ? `${base}/cert/${user.user_id}_2.png` : '',
            certimg1_min: hasCert ? `${base}/cert/${user.user_id}_1_min.png` : '',
            certimg2_min: hasCert ? `${base}/cert/${user.user_id}_2_min.png` : '',
            id_card_status: hasCert ? 2 : 0,
            id_card_no: user.id_card_no,
            icons: hasCert ? 'cert,vip' : '',
            praise_count: user.praise_count,
            only_friend_order: 0,
            biz_scope_bulkcargo: false,
            views: hasCert ? '1532' : '0',
            vip_level: user.vip_level,
            is_official: user.is_official_user,
            official_truck_work_img: '',
            // members a test replaced (POST /__control/profile)
            ...(user.profileOverrides || {}),
        };
    }

    advertisements(host) {
        const base = `http://${host}`;
        const titles = [
            '物流Vantrel 新版上线，抢单更快更稳',
            '货运险限时优惠，最高保额500万元',
            '认证会员每日领取Vcoin红包',
        ];
        return titles.map((title, i) => ({
            view_id: i + 1,
            view_type: 1,
            view_title: title,
            view_url: `${base}/ad/${i + 1}.png`,
            content_type: 1,
            content_link: `${base}/ad/${i + 1}.htm`,
            container: 'pc_ticker',
            view_index: i + 1,
            vip_level: 0,
        }));
    }
}

module.exports = { Accounts, SMS_CODES };
