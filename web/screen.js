// The monitor on the page: the reader's raster (720x400 text, 640x350 graphics) shown in one
// 4:3 frame, as a VGA monitor showed every mode. Pixels are first repeated by whole steps up
// to at least the frame's size, and the browser's smoothing only takes that down to the frame,
// so that rows stay even and only their edges blend; where the steps fill the frame exactly
// (graphics at whole steps) the picture is shown pixelated.

const Base = { width: 720, height: 540 };  // the frame at one step: text's 720 dots, 4:3
const WholeStepShare = 0.8;  // whole steps are taken when they keep this much of the frame

// The frame's size in CSS pixels for the room there is: the largest 4:3 that fits, taken
// down to whole steps of the base where that costs little of it (a picture at whole steps is
// the sharpest), in device pixels.
export function FrameSize(roomWidth, roomHeight, pixelRatio) {
  const fit = Math.max(160, Math.floor(Math.min(roomWidth * pixelRatio, (roomHeight * pixelRatio * 4) / 3) / 4) * 4);
  const step = Math.floor(fit / Base.width);
  const width = step >= 1 && step * Base.width >= WholeStepShare * fit ? step * Base.width : fit;
  return { width: width / pixelRatio, height: (width * 3) / 4 / pixelRatio };
}

// How a raster of this size fills a frame of this many device pixels: the canvas size
// (whole steps of the raster, at least the frame's) and whether it is the frame's exactly.
export function Steps(rasterWidth, rasterHeight, frameWidth, frameHeight) {
  const step = (frame, raster) => Math.min(8, Math.max(1, Math.ceil(Math.round(frame) / raster)));
  const width = rasterWidth * step(frameWidth, rasterWidth);
  const height = rasterHeight * step(frameHeight, rasterHeight);
  return { width, height, exact: width === Math.round(frameWidth) && height === Math.round(frameHeight) };
}

export class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.source = document.createElement('canvas');  // the raster at one step
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.image = null;
    this.frame = { width: 720, height: 540 };  // device pixels
  }

  // The frame's CSS size changed.
  Resize(cssWidth, cssHeight) {
    const ratio = window.devicePixelRatio || 1;
    this.canvas.style.width = `${cssWidth}px`;
    this.canvas.style.height = `${cssHeight}px`;
    this.frame = { width: cssWidth * ratio, height: cssHeight * ratio };
    if (this.image) this.#Present();
  }

  // A picture from the reader: RGBA bytes (a view of its memory, copied here).
  Draw(rgba, width, height) {
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = new ImageData(width, height);
      this.source.width = width;
      this.source.height = height;
    }
    this.image.data.set(rgba);
    this.#Present();
  }

  #Present() {
    const { width, height } = this.image;
    const steps = Steps(width, height, this.frame.width, this.frame.height);
    if (this.canvas.width !== steps.width || this.canvas.height !== steps.height) {
      this.canvas.width = steps.width;
      this.canvas.height = steps.height;
    }
    this.canvas.style.imageRendering = steps.exact ? 'pixelated' : 'auto';
    if (steps.width === width && steps.height === height) {
      this.context.putImageData(this.image, 0, 0);
      return;
    }
    this.sourceContext.putImageData(this.image, 0, 0);
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.source, 0, 0, steps.width, steps.height);
  }
}

// A picture as a PNG data URL, as the scripted mode keeps it.
export function PictureUrl(rgba, width, height) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
  return canvas.toDataURL('image/png');
}
