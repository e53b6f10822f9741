/** Adds the transform that protects the mailto links of every .html page Eleventy writes. */
export default function quendrel(eleventyConfig: {
    addTransform(name: string, transform: (content: string, outputPath?: string) => string): void;
}): void;
