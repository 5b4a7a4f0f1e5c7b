package com.vorda.minigame;

import android.util.Log;

import org.json.JSONException;
import org.json.JSONObject;
import org.libsdl.app.SDLActivity;

/**
 * The game's activity and its bridge to the store SDK of the build.
 *
 * <p>The game calls {@link #SendVeloMessageToPlatform} with a message number (store base + event:
 * OPPO 100, vivo 200, Huawei 300, Ohayoo 400, Xiaomi 500, as {@link StoreProtocol} names them; -2
 * opens the privacy policy) and reads
 * {@link #getInfo}. Answers go back through {@link #nativeSendMessage}, which the game's native code
 * registers when it starts and which may be called from any thread; the game handles them in its
 * next frame.
 */
public class MessageMaster extends SDLActivity {
    private static final String TAG = "MessageMaster";

    /** Delivers {@code message} to method {@code methodName} of the game object {@code objectName}. */
    public static native void nativeSendMessage(String objectName, String methodName, String message);

    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_ttf", "main"};
    }

    /** Called by the game on its own thread; the store SDKs want the UI thread. */
    public void SendVeloMessageToPlatform(final int msgId, final String param) {
        runOnUiThread(() -> onGameMessage(msgId, param));
    }

    /** The platform information: {"mChannel":N,"mServertype":"...","mCompany":"...","mQQ":"..."}. */
    public String getInfo() {
        try {
            JSONObject info = new JSONObject();
            info.put("mChannel", BuildConfig.CHANNEL);
            info.put("mServertype", BuildConfig.SERVER_TYPE);
            info.put("mCompany", BuildConfig.COMPANY);
            info.put("mQQ", BuildConfig.QQ);
            return info.toString();
        } catch (JSONException e) {
            Log.e(TAG, "getInfo", e);
            return "{}";
        }
    }

    /**
     * Hands a game message to the store SDK of this flavour. The SDK's callbacks answer with {@link
     * #answer}: ad initialisation (base + 1), game centre (+2), rewarded video (+5, 1 when watched to
     * the end), log-in (+7) and interstitial video (+8). Banners, interstitials, splash and icons need
     * no answer.
     */
    protected void onGameMessage(int msgId, String param) {
        if (msgId == StoreProtocol.OPEN_PRIVACY) {
            Log.i(TAG, "open the privacy policy");
            return;
        }
        Log.i(TAG, "message " + msgId + " (" + param + ") for channel " + BuildConfig.CHANNEL + ": no store SDK wired");
    }

    /** Answers message {@code msgId} with result {@code result} (1 means success). Any thread. */
    protected void answer(int msgId, int result) {
        try {
            JSONObject a = new JSONObject();
            a.put("iMsgId", msgId);
            a.put("iPararm1", result);
            nativeSendMessage(StoreProtocol.RECEIVER_OBJECT, StoreProtocol.RECEIVER_METHOD, a.toString());
        } catch (JSONException | UnsatisfiedLinkError e) {
            // The native side registers the method when the game starts; before that, nobody listens.
            Log.w(TAG, "answer " + msgId + " dropped", e);
        }
    }
}
