package com.vorda.minigame;

/**
 * The message numbers the game and this side agree on: a store owns base .. base + 99 and a message
 * is base + event. The game keeps the same table in publishing/store_protocol.h; a test of the game
 * reads the constants below and fails when the two differ.
 */
final class StoreProtocol {
    static final String RECEIVER_OBJECT = "VeloGameObject4Platform";
    static final String RECEIVER_METHOD = "OnMessageFromPlatform2Velo";
    static final int OPEN_PRIVACY = -2;

    static final int OPPO_CHANNEL = 1;
    static final int OPPO_MESSAGE_BASE = 100;
    static final int OPPO_EVENT_INITAD = 1;
    static final int OPPO_EVENT_INITGAMECENTER = 2;
    static final int OPPO_EVENT_ADBANNER = 3;
    static final int OPPO_EVENT_ADINSERT = 4;
    static final int OPPO_EVENT_ADVIDEO = 5;
    static final int OPPO_EVENT_ADKAIPING = 6;
    static final int OPPO_EVENT_OPPOLOGIN = 7;
    static final int OPPO_EVENT_ADINSERTVIDEO = 8;
    static final int OPPO_EVENT_ADNATIVEADVERSE = 9;
    static final int OPPO_EVENT_ADNATIVEBANNER = 10;
    static final int OPPO_EVENT_ADICON = 11;
    static final int OPPO_EVENT_MORE = 12;

    static final int VIVO_CHANNEL = 2;
    static final int VIVO_MESSAGE_BASE = 200;
    static final int VIVO_EVENT_INITAD = 1;
    static final int VIVO_EVENT_INITGAMECENTER = 2;
    static final int VIVO_EVENT_ADBANNER = 3;
    static final int VIVO_EVENT_ADINSERT = 4;
    static final int VIVO_EVENT_ADVIDEO = 5;
    static final int VIVO_EVENT_ADKAIPING = 6;
    static final int VIVO_EVENT_ADINSERTVIDEO = 8;
    static final int VIVO_EVENT_ADINSERTIMAGE = 9;
    static final int VIVO_EVENT_ADMODELVIEW = 10;
    static final int VIVO_EVENT_ADICON = 11;

    static final int HUAWEI_CHANNEL = 3;
    static final int HUAWEI_MESSAGE_BASE = 300;
    static final int HUAWEI_EVENT_INITAD = 1;
    static final int HUAWEI_EVENT_INITGAMECENTER = 2;
    static final int HUAWEI_EVENT_ADBANNER = 3;
    static final int HUAWEI_EVENT_ADINSERT = 4;
    static final int HUAWEI_EVENT_ADVIDEO = 5;
    static final int HUAWEI_EVENT_ADKAIPING = 6;
    static final int HUAWEI_EVENT_HWLOGIN = 7;
    static final int HUAWEI_EVENT_ADINSERTVIDEO = 8;

    static final int OHAYOO_CHANNEL = 4;
    static final int OHAYOO_MESSAGE_BASE = 400;
    static final int OHAYOO_EVENT_INITAD = 1;
    static final int OHAYOO_EVENT_INITGAMECENTER = 2;
    static final int OHAYOO_EVENT_ADBANNER = 3;
    static final int OHAYOO_EVENT_ADINSERT = 4;
    static final int OHAYOO_EVENT_ADVIDEO = 5;
    static final int OHAYOO_EVENT_ADKAIPING = 6;
    static final int OHAYOO_EVENT_OYLOGIN = 7;
    static final int OHAYOO_EVENT_SwitchAccount = 8;
    static final int OHAYOO_EVENT_SwitchBindAccount = 9;
    static final int OHAYOO_EVENT_OPENPRIVACY = 10;

    static final int XIAOMI_CHANNEL = 5;
    static final int XIAOMI_MESSAGE_BASE = 500;
    static final int XIAOMI_EVENT_INITAD = 1;
    static final int XIAOMI_EVENT_INITGAMECENTER = 2;
    static final int XIAOMI_EVENT_ADBANNER = 3;
    static final int XIAOMI_EVENT_ADINSERT = 4;
    static final int XIAOMI_EVENT_ADVIDEO = 5;
    static final int XIAOMI_EVENT_ADKAIPING = 6;
    static final int XIAOMI_EVENT_OYLOGIN = 7;
    static final int XIAOMI_EVENT_NATIVE = 8;
    static final int XIAOMI_EVENT_ADNATIVEADVERSE = 9;

    private StoreProtocol() {}
}
