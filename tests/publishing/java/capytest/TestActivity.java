package capytest;

import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the game's Android activity in the bridge test: the two methods the game calls and
 * the static native method through which answers go back, registered by the game's JNI binding.
 */
public class TestActivity {
    private final List<Integer> ids = new ArrayList<>();
    private final List<String> params = new ArrayList<>();
    private final List<String> threads = new ArrayList<>();
    private final String info;

    public TestActivity(String info) {
        this.info = info;
    }

    public static native void nativeSendMessage(String objectName, String methodName, String message);

    public synchronized void SendVeloMessageToPlatform(int msgId, String param) {
        if (msgId == 666) throw new IllegalStateException("the store refuses message 666");
        ids.add(msgId);
        params.add(param);
        threads.add(Thread.currentThread().getName());
    }

    public String getInfo() {
        return info;
    }

    /** Answers from a Java thread of its own, as a store SDK's callback does, and waits until sent. */
    public static void answerFromThread(String objectName, String methodName, String message)
            throws InterruptedException {
        Thread t = new Thread(() -> nativeSendMessage(objectName, methodName, message), "store-sdk-callback");
        t.start();
        t.join();
    }

    public synchronized int received() {
        return ids.size();
    }

    public synchronized int idAt(int i) {
        return ids.get(i);
    }

    public synchronized String paramAt(int i) {
        return params.get(i);
    }

    /** The length of a received parameter in UTF-16 units, to show what Java itself saw. */
    public synchronized int paramLengthAt(int i) {
        String p = params.get(i);
        return p == null ? -1 : p.length();
    }

    /** The code points of a received parameter, to show a character outside the BMP arrived whole. */
    public synchronized int paramCodePointsAt(int i) {
        String p = params.get(i);
        return p == null ? -1 : p.codePointCount(0, p.length());
    }
}
