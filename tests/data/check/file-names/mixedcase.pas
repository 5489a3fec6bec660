unit MixedCase;

interface

implementation

end.
