// The PC speaker through WebAudio: a square wave at the speaker's frequency. Browsers let a
// page make sound only after a gesture, so the sound starts with the first key or click.

const Volume = 0.06;  // the speaker was never loud

export class Speaker {
  constructor() {
    this.audio = null;
    this.hz = 0;
  }

  // Called from a key press or click: the first one opens the sound output.
  Unlock() {
    if (!this.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.audio = new Context();
      this.oscillator = this.audio.createOscillator();
      this.oscillator.type = 'square';
      this.gain = this.audio.createGain();
      this.gain.gain.value = 0;
      this.oscillator.connect(this.gain).connect(this.audio.destination);
      this.oscillator.start();
      this.Tone(this.hz);
    }
    if (this.audio.state === 'suspended') this.audio.resume();
  }

  // The output's state and the square wave's frequency and volume now (null before the
  // first gesture).
  Played() {
    if (!this.audio) return null;
    return { state: this.audio.state, hz: this.oscillator.frequency.value, volume: this.gain.gain.value };
  }

  Tone(hz) {
    this.hz = hz;
    if (!this.audio) return;
    const now = this.audio.currentTime;
    // Tones above half the sample rate cannot be played: the speaker stays still for them.
    if (hz > 0 && hz * 2 < this.audio.sampleRate) {
      this.oscillator.frequency.setValueAtTime(hz, now);
      this.gain.gain.setValueAtTime(Volume, now);
    } else {
      this.gain.gain.setValueAtTime(0, now);
    }
  }
}
